"""The varok package over the library: values and their kinds, strings narrow and wide, sequences,
tables read by member name, the format registry, and every reference given back."""
import gc

import pytest

import varok
from varok import Kind, Value


@pytest.mark.parametrize("make, kind, as_bool, as_double", [
    (lambda: Value.missing(), Kind.MISSING, False, 0.0),
    (lambda: Value.boolean(True), Kind.BOOL, True, 1.0),
    (lambda: Value.number(-0.0), Kind.DOUBLE, False, -0.0),
    (lambda: Value.number(float("nan")), Kind.DOUBLE, False, None),
    (lambda: Value.time(varok.NANOSECONDS_PER_DAY // 4), Kind.TIME, True, 0.25),
    (lambda: Value.time((1 << 53) + 1), Kind.TIME, True, (1 << 53) / varok.NANOSECONDS_PER_DAY),
    (lambda: Value.ansi("Yes"), Kind.ANSI, True, 1.0),
    (lambda: Value.ansi("0x1A"), Kind.ANSI, True, 26.0),
    (lambda: Value.ansi("0.3"), Kind.ANSI, True, 0.30000000000000004),
    (lambda: Value.ansi("12:30"), Kind.ANSI, True, 0.008680555555555556),
    (lambda: Value.ansi("12/31/1999 12:00"), Kind.ANSI, True, 36525.5),
    (lambda: Value.ansi("hello"), Kind.ANSI, False, 0.0),
    (lambda: Value.wide("1.5"), Kind.UNICODE, True, 1.5),
    (lambda: Value.sequence([2.5]), Kind.SEQUENCE, True, 2.5),
], ids=["missing", "true", "-0.0", "nan", "six hours", "time past 2^53", "Yes", "0x1A", "0.3",
        "12:30", "date", "hello", "wide 1.5", "sequence"])
def test_kinds_and_readings(make, kind, as_bool, as_double):
    with make() as value:
        assert value.kind == kind
        assert value.to_bool() is as_bool
        if as_double is None:
            assert value.to_double() != value.to_double()
        else:
            assert value.to_double() == as_double


def test_compare_orders_kinds_then_contents():
    half, six_hours = Value.number(0.5), Value.time(varok.NANOSECONDS_PER_DAY // 4)
    assert half.compare(six_hours) == Kind.DOUBLE - Kind.TIME
    assert half.compare(Value.ansi("x")) == 3 - 0x1005
    assert Value.ansi("BETA").compare(Value.ansi("beta")) == 0  # the class's own Compare
    infinity = Value.number(float("inf"))
    assert infinity.compare(infinity) == -1  # the difference is a NaN
    assert Value.time(1 << 32).compare(Value.time(0)) == 1


def test_strings_narrow_and_wide():
    hello = Value.ansi("hELLO wORLD")
    operations = hello.operations()
    assert operations.text == "hELLO wORLD"
    assert operations.capitalize().text == "Hello World"
    assert operations.lower().text == "hello world" and operations.upper().text == "HELLO WORLD"
    assert operations.concat("!").text == "hELLO wORLD!"
    assert (operations.left(2).text, operations.right(3).text, operations.mid(1, 3).text) == ("hE", "RLD", "ELL")
    assert operations.mid(99, 1).text == ""
    assert operations.compare_no_case("HELLO WORLD") == 0 and operations.compare_exact("hELLO") == 1
    assert len(hello) == 11
    wide = Value.wide("Grüße, 世界")
    assert wide.kind == Kind.UNICODE and wide.text == "Grüße, 世界" and len(wide) == 9
    assert Value.ansi("é").text == "é" and len(Value.ansi("é")) == 2  # UTF-8 bytes
    assert Value.number(1).text is None and Value.number(1).operations() is None
    with pytest.raises(ValueError):
        Value.ansi("a\0b")


def test_sequences_grow_and_answer_copies():
    half, hello = Value.number(0.5), Value.ansi("hello")
    row = Value.sequence([half, hello])
    assert varok.reference_count(hello) == 2  # the element holds its own reference
    row[3] = 2.5
    assert len(row) == 4
    assert row[2].kind == Kind.MISSING and row[9].kind == Kind.MISSING
    element = row[1]
    assert element.guts == hello.guts and varok.reference_count(hello) == 3
    element.close()
    assert varok.reference_count(hello) == 2
    row[1] = None  # replacing releases the old element once
    assert varok.reference_count(hello) == 1
    row[0] = Value.sequence([1, "two"])
    with row[0] as inner:
        assert inner[1].text == "two"
    assert Value.number(1)[0].kind == Kind.MISSING
    with pytest.raises(TypeError):
        Value.number(1)[0] = 2


def test_raw_bytes():
    with Value.raw(b"\x01\x02\x03") as block:
        assert block.kind == 0x1008 and block.bytes == b"\x01\x02\x03"
        assert block.to_bool() and block.to_double() == 0.0


def test_tables_read_by_member_name():
    point = varok.Table.build("Point", ["x", "y", "label"], [[1.5, 2, "origin"], [3, varok.MISSING, "far"]])
    assert point.records == 2
    assert point.member(1, "X").to_double() == 3.0
    assert point.member(1, "label").text == "far"
    assert point.member(1, "y").kind == Kind.MISSING
    assert point.member(0, "z").kind == Kind.MISSING and point.member(7, "x").kind == Kind.MISSING
    with point.value as table, table[0] as header:
        assert [header[i].text for i in range(4)] == ["Point", "x", "y", "label"]
    with pytest.raises(ValueError):
        point.add_row([1, 2, 3, 4])


def test_formats_register_and_check():
    point = varok.Table.build("Point", ["x", "y", "label"], [[1.5, 2, "origin"], [3, varok.MISSING, "far"]])
    reordered = varok.Table.build("point", ["label", "x", "y"], [["a", 0, 0], ["b", 1]])
    one_record = varok.Table.build("Point", ["x", "y", "label"], [[0, 0, "a"]])
    wrong_kind = varok.Table.build("Point", ["x", "y", "label"], [[0, "0", "a"], [1, 2, "b"]])
    with point.value as table:
        with varok.Formats() as formats:
            formats.register(point)
            assert varok.reference_count(table) == 3  # this copy, the table's and the registry's
            assert varok.conforms("POINT", point)
            assert varok.conforms("Point", reordered)
            assert not varok.conforms("Point", one_record)
            assert not varok.conforms("Point", wrong_kind)
            assert not varok.conforms("Line", point)
        assert not varok.conforms("Point", point)  # the last user's close emptied the registry
        assert varok.reference_count(table) == 2


def test_name_maps_tell_a_stored_minus_one():
    names = varok.NameMap(["x", "y"])
    names.insert("X", 7)  # the same name: "x" keeps 0
    names.insert("unset", -1)
    assert (names.find("X"), names.find("y"), names.find("UNSET"), names.find("z")) == (0, 1, -1, None)
    copy = names.copy()
    copy.insert("height", 480)
    assert (len(copy), len(names)) == (4, 3)


def test_every_reference_given_back():
    hello = Value.ansi("kept")
    copies = [hello.copy() for _ in range(3)]
    assert varok.reference_count(hello) == 4
    copies[0].close()
    copies[0].close()  # a second close gives back nothing
    assert varok.reference_count(hello) == 3
    with copies[1]:
        pass
    assert varok.reference_count(hello) == 2
    del copies
    gc.collect()
    assert varok.reference_count(hello) == 1
    with pytest.raises(ValueError):
        hello.close() or hello.kind
