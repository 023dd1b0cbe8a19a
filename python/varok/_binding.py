"""The contract of libvarok.so in ctypes: the layouts, the exports, and calls by slot number.

Only the standard library. The slots are called as the C face (varok/varok.h) declares them on
Linux, the Itanium C++ ABI's forms: `this` first, except that GetAt's result address comes before
it; SetAt takes the address of a temporary that the caller destroys. On 64-bit Linux GetAt's
result is that explicit address; on 32-bit Linux a structure answered in memory, which ctypes
calls exactly so.
"""
import ctypes
import os
import struct
import sys

GUTS_FLAG = 0x1000
INDEX_FLAG = 0x2000
S_OK = 0


class VarData(ctypes.Structure):
    """The 12-byte value: the type word, then the 8-byte payload (at offset 4)."""
    _pack_ = 4
    _fields_ = [("type", ctypes.c_uint32), ("payload", ctypes.c_uint64)]


class GUID(ctypes.Structure):
    _fields_ = [("Data1", ctypes.c_uint32), ("Data2", ctypes.c_uint16), ("Data3", ctypes.c_uint16),
                ("Data4", ctypes.c_uint8 * 8)]


def _guid(data1, data2, data3, *data4):
    return GUID(data1, data2, data3, (ctypes.c_uint8 * 8)(*data4))


IID_IUNKNOWN = _guid(0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46)
IID_IVARDATAGUTS = _guid(0xCC498480, 0x9CDC, 0x11D1, 0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0)
IID_IVARDATASEQUENCE = _guid(0xCC498481, 0x9CDC, 0x11D1, 0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0)
IID_IVARDATAANSI = _guid(0xCC498482, 0x9CDC, 0x11D1, 0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0)
IID_IVARDATAUNICODE = _guid(0xCC498483, 0x9CDC, 0x11D1, 0x9A, 0xA3, 0x00, 0x00, 0xC0, 0xFB, 0x83, 0xD0)
IID_IVARDATARAW = _guid(0xDFDA5DA0, 0xD895, 0x11D1, 0x86, 0xBF, 0x00, 0xA0, 0x24, 0x6D, 0xF4, 0x48)
IID_IANSIGUTS = _guid(0xA6B35961, 0x74EB, 0x11D2, 0x8C, 0x76, 0x00, 0x60, 0x08, 0xC1, 0x63, 0x37)


class AString(ctypes.Structure):
    """AString, byte-packed: table pointer, allocator byte, chars, length, capacity."""
    _pack_ = 1
    _fields_ = [("table", ctypes.c_void_p), ("allocator", ctypes.c_uint8), ("chars", ctypes.c_void_p),
                ("length", ctypes.c_uint32), ("capacity", ctypes.c_uint32)]


class NamedValue(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("value", VarData), ("names", ctypes.c_void_p)]


class SIMapQuery(ctypes.Structure):
    """A presence query, passed to SIMapFind in place of a handle: the map body's address with its
    lowest bit set, then the value SIMapFind fills in when it answers 1 (the map holds the key)."""
    _fields_ = [("tagged_body", ctypes.c_void_p), ("value", ctypes.c_int32)]

    TAG = 1


assert ctypes.sizeof(VarData) == 12 and VarData.payload.offset == 4
assert ctypes.sizeof(AString) == 9 + 2 * ctypes.sizeof(ctypes.c_void_p)
assert ctypes.sizeof(NamedValue) == 12 + ctypes.sizeof(ctypes.c_void_p)

_POINTER_BITS = 8 * ctypes.sizeof(ctypes.c_void_p)

# The SONAME of the library this package is written for, which the dynamic loader searches for
# by itself: while the major version is 0 each minor version has its own (libvarok.so.0.MINOR),
# so a package of 0.2 never loads a 0.3 library installed beside it.
SONAME = "libvarok.so.0.2"


def _library_path():
    """The library to load: VAROK_LIBRARY; else the one installed beside this package by
    `cmake --install` (_location.py, written then); else the system's library of this version's
    SONAME."""
    if os.environ.get("VAROK_LIBRARY"):
        return os.environ["VAROK_LIBRARY"]
    try:
        from . import _location
        return os.path.normpath(os.path.join(os.path.dirname(__file__), _location.LIBRARY))
    except ImportError:
        return SONAME


if not sys.platform.startswith("linux"):
    raise ImportError("varok: this package calls the Linux library's slot forms only")

lib = ctypes.CDLL(_library_path())

_exports = {
    "vrk_malloc": (ctypes.c_void_p, [ctypes.c_size_t]),
    "vrk_free": (None, [ctypes.c_void_p]),
    "NewAnsiGuts": (ctypes.c_void_p, [ctypes.c_char_p]),
    "NewUnicodeGuts": (ctypes.c_void_p, [ctypes.c_void_p]),
    "NewVectorGuts": (ctypes.c_void_p, []),
    "NewRawGuts": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_uint32]),
    "SIMapCreate": (ctypes.c_void_p, []),
    "SIMapInsert": (None, [ctypes.c_void_p, ctypes.POINTER(AString), ctypes.c_int32]),
    "SIMapFind": (ctypes.c_int32, [ctypes.c_void_p, ctypes.POINTER(AString)]),
    "SIMapSize": (ctypes.c_uint32, [ctypes.c_void_p]),
    "SIMapCopy": (ctypes.c_void_p, [ctypes.c_void_p]),
    "SIMapDestroy": (None, [ctypes.c_void_p]),
    "VDTStartFormats": (None, []),
    "VDTAddFormat": (None, [ctypes.POINTER(NamedValue), ctypes.c_int32]),
    "VDTCheckFormat": (ctypes.c_bool, [ctypes.c_char_p, ctypes.POINTER(NamedValue)]),
    "VDTClearFormats": (None, []),
}
for _name, (_result, _arguments) in _exports.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments

# --- calls by slot ---------------------------------------------------------------------------

_prototypes = {}


def call_slot(guts, slot, result, arguments, *values):
    """Calls slot `slot` of the interface pointer `guts` (an int) with `this` first."""
    key = (result, tuple(arguments))
    prototype = _prototypes.get(key)
    if prototype is None:
        prototype = _prototypes[key] = ctypes.CFUNCTYPE(result, ctypes.c_void_p, *arguments)
    table = ctypes.cast(guts, ctypes.POINTER(ctypes.POINTER(ctypes.c_void_p)))[0]
    return prototype(table[slot])(guts, *values)


def add_ref(guts):
    return call_slot(guts, 1, ctypes.c_uint32, [])


def release(guts):
    return call_slot(guts, 2, ctypes.c_uint32, [])


def query(guts, iid):
    """Interface `iid` of `guts` with a reference of its own, or None."""
    if not guts:
        return None
    out = ctypes.c_void_p()
    status = call_slot(guts, 0, ctypes.c_int32, [ctypes.POINTER(GUID), ctypes.POINTER(ctypes.c_void_p)],
                       ctypes.byref(iid), ctypes.byref(out))
    return out.value if status == S_OK else None


def guts_of(data):
    """The guts pointer of a VarData whose kind has GutsFlag, else None (borrowed)."""
    return data.payload or None if data.type & GUTS_FLAG else None


def copy_data(data):
    """A copy of a VarData: its guts gain a reference, which the copy owns."""
    copy = VarData(data.type, data.payload)
    guts = guts_of(copy)
    if guts:
        add_ref(guts)
    return copy


def clear_data(data):
    """Gives back the VarData's reference and leaves it KindEmpty."""
    guts = guts_of(data)
    data.type, data.payload = 0, 0
    if guts:
        release(guts)


def double_payload(number):
    return struct.unpack("<Q", struct.pack("<d", number))[0]


def payload_double(payload):
    return struct.unpack("<d", struct.pack("<Q", payload))[0]


def sequence_get_at(sequence, index):
    """A copy of element `index` (the caller's), KindMissing beyond the end."""
    element = VarData()
    if _POINTER_BITS == 64:
        prototype = _prototypes.setdefault(
            "GetAt", ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32))
        table = ctypes.cast(sequence, ctypes.POINTER(ctypes.POINTER(ctypes.c_void_p)))[0]
        prototype(table[6])(ctypes.addressof(element), sequence, index)  # the result address first
    else:
        element = call_slot(sequence, 6, VarData, [ctypes.c_uint32], index)
    return element


def sequence_set_at(sequence, index, data):
    """Stores a copy of `data` at `index`: the call's own temporary, which the caller destroys."""
    temporary = copy_data(data)
    call_slot(sequence, 7, None, [ctypes.c_uint32, ctypes.POINTER(VarData)], index, ctypes.byref(temporary))
    clear_data(temporary)


# --- AString keys -------------------------------------------------------------------------------


@ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_void_p)
def _cstr(self):
    """The CStr slot of the keys made here: their characters (every key has a buffer)."""
    return AString.from_address(self).chars


_key_table = (ctypes.c_void_p * 1)(ctypes.cast(_cstr, ctypes.c_void_p).value)
_NEVER_SHARED = 255


class Key:
    """An AString of a name for the map functions. Its buffer's count is 255, never shared: the
    library copies the text it keeps, and the buffer is this object's alone to free."""

    def __init__(self, text):
        encoded = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        block = lib.vrk_malloc(len(encoded) + 2)
        if not block:
            raise MemoryError("varok: no buffer for a key")
        ctypes.memmove(block, bytes([_NEVER_SHARED]) + encoded + b"\0", len(encoded) + 2)
        self.string = AString(ctypes.addressof(_key_table), 0, block + 1, len(encoded), len(encoded))

    def __del__(self):
        if self.string.chars:
            lib.vrk_free(self.string.chars - 1)
            self.string.chars = None
