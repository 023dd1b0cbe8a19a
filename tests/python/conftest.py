"""With the testing build of the library (VAROK_LIBRARY naming libvarok_testing.so), every test
must leave as many of the library's blocks live as it found: each object gave back what it held."""
import gc

import pytest

import varok


@pytest.fixture(autouse=True)
def no_block_left():
    live = getattr(varok.lib, "vrk_testing_LiveBlocks", None)
    if live is None:
        yield
        return
    live.restype = varok._binding.ctypes.c_int64
    gc.collect()
    before = live()
    yield
    gc.collect()
    assert live() == before, "the test left blocks of the library live"
