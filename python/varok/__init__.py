"""varok for Python: the values, strings, sequences, tables and formats of libvarok.so.

Standard library only (ctypes). Every object here owns what it holds of the library (a value's one
guts reference, a map's handle, a table's value and names) and gives it back when it goes: on
close(), at the end of a `with` block, or when Python drops it.

    import varok
    half = varok.Value.number(0.5)
    hello = varok.Value.ansi("hELLO wORLD")
    hello.operations().capitalize().text          # 'Hello World'
    varok.Value.ansi("0x1A").to_double()           # 26.0: string values read through the readers
    point = varok.Table.build("Point", ["x", "y", "label"], [[1.5, 2, "origin"], [3, varok.MISSING, "far"]])
    point.member(1, "x").to_double()               # 3.0
    with varok.Formats() as formats:
        formats.register(point)
        varok.conforms("POINT", point)              # True
"""
import ctypes

from . import _binding as _b
from ._binding import lib

__all__ = ["Kind", "MISSING", "NANOSECONDS_PER_DAY", "Value", "AnsiOperations", "NameMap", "Table",
           "Formats", "conforms", "reference_count", "lib"]

NANOSECONDS_PER_DAY = 86400000000000


class Kind:
    """The kind codes, flags included."""
    EMPTY = 0
    MISSING = 1
    BOOL = 2
    DOUBLE = 3
    TIME = 4
    ANSI = 0x1005
    UNICODE = 0x1006
    SEQUENCE = 0x3007


class _Missing:
    def __repr__(self):
        return "varok.MISSING"


MISSING = _Missing()  # a KindMissing field: "any kind here" in a format's record


class _Owner:
    """What every owning object shares: close() once, `with`, and the close when Python drops it."""

    def close(self):
        if not getattr(self, "_closed", True):
            self._closed = True
            self._give_back()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        self.close()


class Value(_Owner):
    """A VarData and its one reference. Made by the class methods, or from a Python value by
    Value.of: None and MISSING give KindMissing, a bool KindBool, an int or float KindDouble, a str
    KindAnsi (UTF-8 bytes), bytes a raw block of kind 0x1008, a list or tuple a sequence."""

    def __init__(self, data):
        self._data = data  # owns the reference of `data`
        self._closed = False

    def _give_back(self):
        _b.clear_data(self._data)

    # --- construction

    @classmethod
    def _made(cls, kind, guts):
        if not guts:
            raise MemoryError("varok: the library answered null")
        return cls(_b.VarData(kind, guts))

    @classmethod
    def missing(cls):
        return cls(_b.VarData(Kind.MISSING, 0))

    @classmethod
    def boolean(cls, flag):
        return cls(_b.VarData(Kind.BOOL, 1 if flag else 0))

    @classmethod
    def number(cls, number):
        return cls(_b.VarData(Kind.DOUBLE, _b.double_payload(float(number))))

    @classmethod
    def time(cls, nanoseconds):
        """A time count in nanoseconds; it reads as days."""
        return cls(_b.VarData(Kind.TIME, nanoseconds))

    @classmethod
    def ansi(cls, text):
        """A narrow string value: the UTF-8 bytes of a str, or bytes as they are."""
        encoded = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        if b"\0" in encoded:
            raise ValueError("varok: a text holds no NUL")
        return cls._made(Kind.ANSI, lib.NewAnsiGuts(encoded))

    @classmethod
    def wide(cls, text):
        """A UTF-16 string value."""
        if "\0" in text:
            raise ValueError("varok: a text holds no NUL")
        units = text.encode("utf-16-le") + b"\0\0"
        return cls._made(Kind.UNICODE, lib.NewUnicodeGuts(ctypes.create_string_buffer(units, len(units))))

    @classmethod
    def raw(cls, data, kind=0x1008):
        """A block of bytes, under the client's kind `kind` (with GutsFlag)."""
        block = bytes(data)
        return cls._made(kind, lib.NewRawGuts(block, len(block)))

    @classmethod
    def sequence(cls, elements=()):
        """A sequence holding copies of `elements` (any values Value.of takes) at 0, 1, ..."""
        value = cls._made(Kind.SEQUENCE, lib.NewVectorGuts())
        for index, element in enumerate(elements):
            value[index] = element
        return value

    @classmethod
    def of(cls, python):
        """A new value of a Python value, or a copy of a Value (sharing its guts)."""
        if isinstance(python, Value):
            return python.copy()
        if python is None or python is MISSING:
            return cls.missing()
        if isinstance(python, bool):
            return cls.boolean(python)
        if isinstance(python, (int, float)):
            return cls.number(python)
        if isinstance(python, str):
            return cls.ansi(python)
        if isinstance(python, (bytes, bytearray)):
            return cls.raw(python)
        if isinstance(python, (list, tuple)):
            return cls.sequence(python)
        raise TypeError(f"varok: no value of a {type(python).__name__}")

    def copy(self):
        """Another value sharing the guts (one more reference)."""
        return Value(_b.copy_data(self._live()))

    # --- reading

    def _live(self):
        if self._closed:
            raise ValueError("varok: the value is closed")
        return self._data

    @property
    def kind(self):
        return self._live().type & 0xFFFF

    @property
    def guts(self):
        """The guts pointer (an int, borrowed), or None."""
        return _b.guts_of(self._live())

    def to_bool(self):
        """As VarData reads it: false for empty and missing values, a double unless 0 or NaN,
        string values by the text readers (a boolean word, a number, a duration, a date)."""
        data, kind = self._live(), self.kind
        if kind in (Kind.EMPTY, Kind.MISSING, 11):
            return False
        if kind == Kind.BOOL:
            return data.payload & 0xFF != 0
        if kind == Kind.DOUBLE:
            number = _b.payload_double(data.payload)
            return number != 0.0 and number == number
        if kind == Kind.TIME:
            return data.payload != 0
        guts = self.guts
        return bool(_b.call_slot(guts, 3, ctypes.c_bool, [])) if guts else False

    def to_double(self):
        """As VarData reads it: a time count in days, string values by the text readers."""
        data, kind = self._live(), self.kind
        if kind in (Kind.EMPTY, Kind.MISSING, 11):
            return 0.0
        if kind == Kind.BOOL:
            return 1.0 if data.payload & 0xFF else 0.0
        if kind == Kind.DOUBLE:
            return _b.payload_double(data.payload)
        if kind == Kind.TIME:
            count = data.payload
            if count >> 53:  # truncated to its 53 leading bits, as the library does
                count &= ~((1 << (count.bit_length() - 53)) - 1)
            return float(count) / float(NANOSECONDS_PER_DAY)
        guts = self.guts
        return _b.call_slot(guts, 4, ctypes.c_double, []) if guts else 0.0

    def compare(self, other):
        """Three-way comparison: other kinds order by kind code; guts by their class's Compare."""
        mine, theirs = self.kind, other.kind
        if mine != theirs:
            return mine - theirs
        if mine in (Kind.EMPTY, Kind.MISSING, 8):
            return 0
        if mine == Kind.DOUBLE:
            difference = self.to_double() - other.to_double()
            return 1 if difference > 0 else (0 if difference == 0 else -1)
        if mine == Kind.BOOL:
            return (self._data.payload & 0xFF) - (other._data.payload & 0xFF)
        if mine == Kind.TIME:
            a, b = self._data.payload, other._data.payload
            return (a > b) - (a < b)
        if mine & _b.GUTS_FLAG and self.guts and other.guts:
            return _b.call_slot(self.guts, 5, ctypes.c_int32, [ctypes.c_void_p], other.guts)
        word = ((self._data.payload & 0xFFFFFFFF) - (other._data.payload & 0xFFFFFFFF)) & 0xFFFFFFFF
        return (word - (1 << 32) if word >> 31 else word) >> 2

    @property
    def text(self):
        """The text of a string value (narrow: decoded from UTF-8), else None."""
        kind = self.kind
        if kind not in (Kind.ANSI, Kind.UNICODE):
            return None
        if not self.guts:
            return ""
        view = _b.query(self.guts, _b.IID_IVARDATAANSI if kind == Kind.ANSI else _b.IID_IVARDATAUNICODE)
        if not view:
            return None
        try:
            address = _b.call_slot(view, 6, ctypes.c_void_p, [])
            length = _b.call_slot(view, 7, ctypes.c_uint32, [])
            if kind == Kind.ANSI:
                return ctypes.string_at(address, length).decode("utf-8", "surrogateescape")
            return ctypes.string_at(address, 2 * length).decode("utf-16-le", "surrogatepass")
        finally:
            _b.release(view)

    @property
    def bytes(self):
        """The block of a raw value, else None."""
        view = _b.query(self.guts, _b.IID_IVARDATARAW)
        if not view:
            return None
        try:
            address, length = ctypes.c_void_p(), ctypes.c_uint32()
            _b.call_slot(view, 6, ctypes.c_bool, [ctypes.c_void_p, ctypes.c_void_p],
                         ctypes.addressof(address), ctypes.addressof(length))
            return ctypes.string_at(address.value, length.value) if length.value else b""
        finally:
            _b.release(view)

    # --- sequences

    def _sequence(self):
        """The sequence interface with a reference of its own, or None."""
        return _b.query(self.guts, _b.IID_IVARDATASEQUENCE) if self._live().type & _b.INDEX_FLAG else None

    def __len__(self):
        """Elements of a sequence, bytes of a narrow text, code units of a wide one; else 0."""
        kind = self.kind
        iid = {Kind.ANSI: _b.IID_IVARDATAANSI, Kind.UNICODE: _b.IID_IVARDATAUNICODE,
               Kind.SEQUENCE: _b.IID_IVARDATASEQUENCE}.get(kind)
        view = _b.query(self.guts, iid) if iid else None
        if not view:
            return 0
        try:
            return _b.call_slot(view, 8 if kind == Kind.SEQUENCE else 7, ctypes.c_uint32, [])
        finally:
            _b.release(view)

    def __getitem__(self, index):
        """A copy of element `index`; KindMissing beyond the end or for a value of no sequence."""
        sequence = self._sequence()
        if not sequence:
            return Value.missing()
        try:
            return Value(_b.sequence_get_at(sequence, index))
        finally:
            _b.release(sequence)

    def __setitem__(self, index, element):
        """Stores a copy of `element` (what Value.of takes), growing with KindMissing fill."""
        sequence = self._sequence()
        if not sequence:
            raise TypeError("varok: the value is no sequence")
        try:
            with Value.of(element) as stored:
                _b.sequence_set_at(sequence, index, stored._data)
        finally:
            _b.release(sequence)

    # --- the string operations

    def operations(self):
        """The string operations of a KindAnsi value (its IAnsiGuts interface), else None."""
        view = _b.query(self.guts, _b.IID_IANSIGUTS) if self.kind == Kind.ANSI else None
        return AnsiOperations(view) if view else None

    def __repr__(self):
        kind = self.kind
        shown = self.text if kind in (Kind.ANSI, Kind.UNICODE) else self.to_double()
        return f"varok.Value(kind=0x{kind:04x}, {shown!r})"


class AnsiOperations(_Owner):
    """The IAnsiGuts interface of a string value, with a reference of its own. Each operation
    answers a new string value."""

    def __init__(self, view):
        self._view = view
        self._closed = False

    def _give_back(self):
        _b.release(self._view)

    def _new(self, slot, arguments=(), values=()):
        made = _b.call_slot(self._view, slot, ctypes.c_void_p, list(arguments), *values)
        if not made:
            raise MemoryError("varok: the library answered null")
        text = _b.query(made, _b.IID_IVARDATAANSI)  # the value's interface, one more reference
        _b.release(made)
        return Value(_b.VarData(Kind.ANSI, text))

    @property
    def text(self):
        length = _b.call_slot(self._view, 4, ctypes.c_uint32, [])
        address = _b.call_slot(self._view, 3, ctypes.c_void_p, [])
        return ctypes.string_at(address, length).decode("utf-8", "surrogateescape")

    def compare_no_case(self, text):
        return _b.call_slot(self._view, 5, ctypes.c_int32, [ctypes.c_char_p], text.encode("utf-8"))

    def compare_exact(self, text):
        return _b.call_slot(self._view, 7, ctypes.c_int32, [ctypes.c_char_p], text.encode("utf-8"))

    def lower(self):
        return self._new(9)

    def upper(self):
        return self._new(10)

    def concat(self, text):
        return self._new(11, [ctypes.c_char_p], [text.encode("utf-8")])

    def left(self, count):
        return self._new(13, [ctypes.c_uint32], [count])

    def right(self, count):
        return self._new(14, [ctypes.c_uint32], [count])

    def mid(self, start, count):
        return self._new(15, [ctypes.c_uint32, ctypes.c_uint32], [start, count])

    def capitalize(self):
        return self._new(16)


class NameMap(_Owner):
    """A SIMap handle: names ignoring case to int32 values; copies share the body until one of
    them inserts. find() tells a name stored with -1 from a missing one."""

    def __init__(self, names=(), _handle=None):
        self._handle = _handle or lib.SIMapCreate()
        if not self._handle:
            raise MemoryError("varok: no map handle")
        self._closed = False
        for index, name in enumerate(names):
            self.insert(name, index)

    def _give_back(self):
        lib.SIMapDestroy(self._handle)

    def insert(self, name, value):
        """Inserts `name` with `value` unless an equal name is there, which keeps its own."""
        key = _b.Key(name)  # alive until the call is done
        lib.SIMapInsert(self._handle, ctypes.byref(key.string), value)

    def find(self, name):
        """The value stored under `name`, or None when the map does not hold it (a stored -1 is
        found): one presence query, which reads the map and nothing else."""
        body = ctypes.c_void_p.from_address(self._handle).value
        if not body:
            return None  # a handle without a body holds no names
        key = _b.Key(name)
        query = _b.SIMapQuery(body | _b.SIMapQuery.TAG, -1)
        if lib.SIMapFind(ctypes.addressof(query), ctypes.byref(key.string)) != 1:
            return None
        return query.value

    def __len__(self):
        return lib.SIMapSize(self._handle)

    def copy(self):
        return NameMap(_handle=lib.SIMapCopy(self._handle))


class Table(_Owner):
    """A NamedValue: a table value (a header of the format name and member names, then records)
    and the map of its member names to their indexes."""

    def __init__(self, name, members=()):
        self._named = _b.NamedValue()
        self._named.names = lib.SIMapCreate()
        if not self._named.names:
            raise MemoryError("varok: no map handle")
        self._closed = False
        with Value.sequence([Value.sequence([name])]) as table:
            self._named.value = _b.copy_data(table._data)
        self._members = 0
        for member in members:
            self.add_member(member)

    def _give_back(self):
        lib.SIMapDestroy(self._named.names)
        _b.clear_data(self._named.value)

    @classmethod
    def build(cls, name, members, rows=()):
        """The table `name` with `members` and `rows` (lists of what Value.of takes, member 0
        first; a short row leaves the members after it missing)."""
        table = cls(name, members)
        for row in rows:
            table.add_row(row)
        return table

    @property
    def value(self):
        """The table value (a copy sharing its guts)."""
        return Value(_b.copy_data(self._named.value))

    def add_member(self, name):
        with self.value as table, table[0] as header:
            header[self._members + 1] = name
        key = _b.Key(name)
        lib.SIMapInsert(self._named.names, ctypes.byref(key.string), self._members)
        self._members += 1

    def add_row(self, fields):
        if len(fields) > self._members:
            raise ValueError("varok: a row has more fields than the table members")
        with Value.sequence() as record:
            for member, field in enumerate(fields):
                record[member + 1] = field
            with self.value as table:
                table[self.records + 1] = record

    @property
    def records(self):
        with self.value as table:
            return max(len(table) - 1, 0)

    def member(self, record, name):
        """The value of member `name` in record `record`; KindMissing when there is none."""
        with NameMap(_handle=lib.SIMapCopy(self._named.names)) as names:
            index = names.find(name)
        if index is None or index < 0:
            return Value.missing()
        with self.value as table, table[record + 1] as row:
            return row[index + 1]


class Formats(_Owner):
    """One user of the format registry for as long as it is open: VDTStartFormats now,
    VDTClearFormats at close() (the last user's empties the registry)."""

    def __init__(self):
        lib.VDTStartFormats()
        self._closed = False

    def _give_back(self):
        lib.VDTClearFormats()

    def register(self, table, accept_empty=False):
        """Registers (or replaces) the format named by the table's header; the registry keeps a
        copy sharing the table's guts."""
        lib.VDTAddFormat(ctypes.byref(table._named), 1 if accept_empty else 0)


def conforms(name, table):
    """Whether `table` has the layout of the format registered as `name` (names ignore case)."""
    return bool(lib.VDTCheckFormat(name.encode("utf-8"), ctypes.byref(table._named)))


def reference_count(value):
    """The count of a value's guts, read through its own AddRef and Release answers; 0 without."""
    guts = value.guts
    if not guts:
        return 0
    _b.add_ref(guts)
    return _b.release(guts)
