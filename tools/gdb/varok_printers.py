# GDB pretty-printers for varok's values: VarData, AString, SIMap and NamedValue.
#
# The printers only read the inferior's memory: they call no function in it, so they work on a
# core file and never change a reference count. What they show:
#   VarData     its kind and value: KindDouble -2.5, KindTime 2000-01-01 12:00:00 (day value
#               36526.5), KindAnsi "text", KindUnicode u"text", KindSequence count 3 = {...},
#               kind 0x1020 raw, 5 bytes: de ad ..., kind 0x1021 cell, labels 7 and 9 = {...}
#   AString     "text" (share count 1)
#   SIMap       SIMap size 3 = {["alpha"] = 10, ...}
#   NamedValue  NamedValue "Trade", 1 record = {value = ..., names = ...}
# VarData, AString and NamedValue have the layouts that every module shares, so the client's own
# debug information describes them. What a guts object or a map body holds is the library's
# own business: those are read through the debug information of libvarok.so (the dynamic type
# of a guts pointer, the map body's type). Without it (a stripped library) a guts value shows
# its kind and pointer, a map its body's address.
#
# Loaded automatically with libvarok.so by the script GDB finds in its auto-load directory, or
# by hand: (gdb) source PREFIX/share/varok/gdb/varok_printers.py

import datetime

import gdb
import gdb.printing

GUTS_FLAG = 0x1000
INDEX_FLAG = 0x2000
NANOSECONDS_PER_DAY = 86400000000000
NANOSECONDS_PER_SECOND = 1000000000

KIND_NAMES = {
    0: "KindEmpty",
    1: "KindMissing",
    2: "KindBool",
    3: "KindDouble",
    4: "KindTime",
    8: "KindBlank",
    11: "KindOpaqueWord",
    GUTS_FLAG | 5: "KindAnsi",
    GUTS_FLAG | 6: "KindUnicode",
    INDEX_FLAG | GUTS_FLAG | 7: "KindSequence",
}

# The guts classes of the library, by the full name of their dynamic type: a client's class of
# the same plain name is another module's business and is shown by its pointer.
ANSI_GUTS = "varok::(anonymous namespace)::AnsiGuts"
SHORT_ANSI_GUTS = "varok::(anonymous namespace)::ShortAnsiGuts"
UNICODE_GUTS = "varok::(anonymous namespace)::UnicodeGuts"
VECTOR_GUTS = "varok::VectorGuts"
RAW_GUTS = "varok::RawGuts"
CELL_GUTS = "varok::CellGuts"

SIMAP_TYPEDEF = "varok::SIMap"
SIMAP_BODY = "varok::SIMapBody"

RAW_BYTES_SHOWN = 16


def kind_name(kind):
    """The name of a kind code as the headers spell it, or its code in hex."""
    return KIND_NAMES.get(kind, "kind 0x%04x" % kind)


# --- reading text -----------------------------------------------------------------------------

def elements_limit():
    """GDB's `print elements` setting: None for unlimited."""
    limit = gdb.parameter("print elements")
    return None if limit in (None, 0) else int(limit)


def host_takes_unicode():
    try:
        return gdb.host_charset().upper().replace("-", "") in ("UTF8", "UTF16", "UTF32")
    except AttributeError:  # GDB before 12
        return False


def read_bytes(address, count):
    return bytes(gdb.selected_inferior().read_memory(address, count))


C_ESCAPES = {"\a": "\\a", "\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t",
             "\v": "\\v", "\\": "\\\\", '"': '\\"'}


def quote(text, prefix="", truncated=False):
    """`text` as a C string literal. Bytes that were no UTF-8 (decoded by surrogateescape) come
    out as octal escapes, lone UTF-16 surrogates and unprintable characters as universal
    character names, and anything beyond ASCII the same way when GDB's host charset is not a
    Unicode one."""
    unicode_out = host_takes_unicode()
    out = []
    for ch in text:
        code = ord(ch)
        if ch in C_ESCAPES:
            out.append(C_ESCAPES[ch])
        elif 0xDC80 <= code <= 0xDCFF and not prefix:
            out.append("\\%03o" % (code - 0xDC00))
        elif code < 0x20 or code == 0x7F:
            out.append("\\%03o" % code)
        elif code < 0x7F or (unicode_out and ch.isprintable() and not 0xD800 <= code <= 0xDFFF):
            out.append(ch)
        elif code <= 0xFFFF:
            out.append("\\u%04x" % code)
        else:
            out.append("\\U%08x" % code)
    return '%s"%s"%s' % (prefix, "".join(out), "..." if truncated else "")


def narrow_text(chars, length):
    """The `length` bytes at `chars` as a literal, cut at GDB's `print elements`."""
    limit = elements_limit()
    shown = length if limit is None else min(length, limit)
    data = read_bytes(int(chars), shown) if shown else b""
    return quote(data.decode("utf-8", "surrogateescape"), "", shown < length)


def wide_text(chars, length):
    """The `length` UTF-16 code units at `chars` as a u"" literal, cut at `print elements`."""
    limit = elements_limit()
    shown = length if limit is None else min(length, limit)
    data = read_bytes(int(chars), 2 * shown) if shown else b""
    return quote(data.decode("utf-16-le", "surrogatepass"), "u", shown < length)


# --- day values -------------------------------------------------------------------------------

def time_to_days(nanoseconds):
    """A KindTime count in days, as the library reads it: exact below 2**53, above that the
    count truncated to its 53 leading bits first."""
    count = nanoseconds
    if count >> 53:
        excess = (count >> 53).bit_length()
        count &= ~((1 << excess) - 1)
    return float(count) / float(NANOSECONDS_PER_DAY)


def day_date(day):
    """The calendar date of a day number (day 1 is 1900-01-01) as YYYY-MM-DD. Day 60 is the
    system's 29 February 1900, which the Gregorian calendar does not have."""
    if day == 60:
        return "1900-02-29"
    base = datetime.date(1899, 12, 31) if day < 60 else datetime.date(1899, 12, 30)
    try:
        return (base + datetime.timedelta(days=day)).isoformat()
    except OverflowError:
        return "day %d" % day


def clock(nanoseconds):
    """A count of nanoseconds below a day as HH:MM:SS with the fraction of a second, if any."""
    seconds, fraction = divmod(nanoseconds, NANOSECONDS_PER_SECOND)
    minutes, second = divmod(seconds, 60)
    hour, minute = divmod(minutes, 60)
    text = "%02d:%02d:%02d" % (hour, minute, second)
    if fraction:
        text += ("." + "%09d" % fraction).rstrip("0")
    return text


def time_text(nanoseconds):
    """A KindTime count: a day value of a day or more is a date with its time of day, a shorter
    one a duration; the day value itself follows."""
    day, rest = divmod(nanoseconds, NANOSECONDS_PER_DAY)
    shown = clock(rest) if day == 0 else "%s %s" % (day_date(day), clock(rest))
    return "%s (day value %r)" % (shown, time_to_days(nanoseconds))


# --- guts objects -----------------------------------------------------------------------------

def class_name(value_type):
    """The full name of a class."""
    return value_type.strip_typedefs().unqualified().tag or ""


def guts_object(guts):
    """The object behind a guts pointer as its dynamic type, with that type's full name; (None,
    None) when the dynamic type is not known (a library without debug information)."""
    try:
        dynamic = guts.dynamic_type
    except gdb.error:
        return None, None
    if dynamic.code != gdb.TYPE_CODE_PTR:
        return None, None
    target = dynamic.target()
    if target.strip_typedefs() == guts.type.target().strip_typedefs():
        return None, None
    return guts.cast(dynamic).dereference(), class_name(target)


def trailing_payload(obj):
    """The address of the payload (a long text, a byte block) that follows a guts object in its
    block: right where the object of its dynamic type ends."""
    return int(obj.address) + obj.type.strip_typedefs().sizeof


def short_text(obj):
    """(address, length) of a text kept inside its object in the room `text_`, whose last unit
    holds how many units the room has left over behind the text."""
    room = obj["text_"]
    units = room.type.strip_typedefs().range()[1] + 1
    return int(room.address), units - 1 - (int(room[units - 1]) & 0xFF)


def ansi_chars(obj, name):
    """(address, length) of the text of an ANSI string object of the class `name`."""
    if name == SHORT_ANSI_GUTS:
        return short_text(obj)
    return trailing_payload(obj), int(obj["length_"])


def sequence_elements(vector):
    """The elements of a VectorGuts, as gdb.Value VarData."""
    elements = vector["elements_"]
    for i in range(int(vector["count_"])):
        yield (elements + i).dereference()


def guts_of(value):
    """The guts pointer of a VarData, or None for a kind without GutsFlag."""
    kind = int(value["type"]) & 0xFFFF
    return value["payload"]["guts"] if kind & GUTS_FLAG else None


def element(value, index):
    """Element `index` of a VarData of the library's sequence class, or None."""
    guts = guts_of(value)
    if guts is None or int(guts) == 0:
        return None
    vector, name = guts_object(guts)
    if name != VECTOR_GUTS or index >= int(vector["count_"]):
        return None
    return (vector["elements_"] + index).dereference()


def ansi_text(value):
    """The text of a KindAnsi VarData of the library's class as a literal, or None."""
    guts = guts_of(value)
    if guts is None or int(guts) == 0:
        return None
    ansi, name = guts_object(guts)
    if name not in (ANSI_GUTS, SHORT_ANSI_GUTS):
        return None
    return narrow_text(*ansi_chars(ansi, name))


# --- the printers -----------------------------------------------------------------------------

class VarDataPrinter:
    """A VarData: its kind and its value; a sequence's elements and a cell's value as children."""

    def __init__(self, value):
        self.value = value
        self.type_word = int(value["type"]) & 0xFFFFFFFF
        self.kind = self.type_word & 0xFFFF
        self.guts, self.object, self.guts_class = 0, None, None
        if self.kind & GUTS_FLAG:
            guts = value["payload"]["guts"]
            self.guts = int(guts)
            if self.guts:
                try:
                    self.object, self.guts_class = guts_object(guts)
                except gdb.error:  # a pointer into nowhere (say, an uninitialised value)
                    pass

    def to_string(self):
        try:
            text = self.describe()
        except gdb.error:
            text = "%s <unreadable guts 0x%x>" % (kind_name(self.kind), self.guts)
        if self.type_word >> 16:
            text += " [type word 0x%08x]" % self.type_word
        return text

    def describe(self):
        name = kind_name(self.kind)
        payload = self.value["payload"]
        if not self.kind & GUTS_FLAG:
            if self.kind in (0, 1, 8):
                return name
            if self.kind == 2:
                byte = int(payload["boolean"])
                return "%s %s%s" % (name, "true" if byte else "false",
                                    "" if byte in (0, 1) else " (byte %d)" % byte)
            if self.kind == 3:
                return "%s %r" % (name, float(payload["number"]))
            if self.kind == 4:
                return "%s %s" % (name, time_text(int(payload["nanoseconds"])))
            if self.kind == 11:
                return "%s 0x%08x" % (name, int(payload["bits"]) & 0xFFFFFFFF)
            return "%s payload 0x%016x" % (name, int(payload["bits"]))
        if not self.guts:
            return "%s null" % name
        cls, obj = self.guts_class, self.object
        if cls in (ANSI_GUTS, SHORT_ANSI_GUTS):
            return "%s %s" % (name, narrow_text(*ansi_chars(obj, cls)))
        if cls == UNICODE_GUTS:
            return "%s %s" % (name, wide_text(trailing_payload(obj), int(obj["length_"])))
        if cls == VECTOR_GUTS:
            return "%s count %d" % (name, int(obj["count_"]))
        if cls == RAW_GUTS:
            length = int(obj["length_"])
            text = "%s raw, %d bytes" % (name, length)
            if length:
                shown = read_bytes(trailing_payload(obj), min(length, RAW_BYTES_SHOWN))
                text += ": " + " ".join("%02x" % b for b in shown)
                text += " ..." if length > RAW_BYTES_SHOWN else ""
            return text
        if cls == CELL_GUTS:
            return "%s cell, labels %d and %d" % (name, int(obj["labelA_"]), int(obj["labelB_"]))
        # Another module's guts, or a library without debug information.
        known = " (%s)" % cls if cls else ""
        return "%s guts 0x%x%s" % (name, self.guts, known)

    def children(self):
        if self.guts_class == VECTOR_GUTS:
            for i, item in enumerate(sequence_elements(self.object)):
                yield "[%d]" % i, item
        elif self.guts_class == CELL_GUTS:
            yield "value", self.object["value_"]

    def display_hint(self):
        return "array" if self.guts_class == VECTOR_GUTS else None


class AStringPrinter:
    """An AString: its text and its buffer's share count (the holders besides one; 255 for a
    buffer that is never shared)."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        chars = self.value["chars_"]
        if int(chars) == 0:
            return '"" (no buffer)'
        try:
            count = read_bytes(int(chars) - 1, 1)[0]
            text = narrow_text(chars, int(self.value["length_"]))
        except gdb.error:
            return "<unreadable AString buffer 0x%x>" % int(chars)
        return "%s (%s)" % (text, "never shared" if count == 255 else "share count %d" % count)


def count_of(field):
    """An integer count, stored plain or as a std::atomic (whose value is its member _M_i)."""
    if field.type.strip_typedefs().code == gdb.TYPE_CODE_STRUCT:
        field = field["_M_i"]
    return int(field)


def map_entries(body):
    """The (key text, value) pairs of a map body's ordered tree, in order, key texts as they
    are stored. Walks the tree by its links: from the leftmost node, each successor."""
    tree = body["entries"]["_M_t"]
    impl = tree["_M_impl"]
    header = impl["_M_header"]
    pair_type = tree.type.strip_typedefs().template_argument(1)
    node_base_size = header.type.sizeof
    storage = -(-node_base_size // pair_type.alignof) * pair_type.alignof
    char_pointer = gdb.lookup_type("char").pointer()
    header_address = int(header.address)
    node = header["_M_left"]
    for _ in range(int(impl["_M_node_count"])):
        if int(node) == header_address:
            break
        entry = (node.cast(char_pointer) + storage).cast(pair_type.pointer()).dereference()
        yield entry["first"]["text"], entry["second"]
        if int(node["_M_right"]):
            node = node["_M_right"]
            while int(node["_M_left"]):
                node = node["_M_left"]
        else:
            parent = node["_M_parent"]
            while int(node) == int(parent["_M_right"]):
                node = parent
                parent = parent["_M_parent"]
            if int(node["_M_right"]) != int(parent):
                node = parent


class SIMapPrinter:
    """A SIMap handle: the size of its map and its entries, key to value, in the map's order."""

    def __init__(self, value):
        self.summary, self.body = self.read(value)

    @staticmethod
    def read(handle):
        """What the handle shows in one line, and the body whose entries are its children (None
        where there are none to show)."""
        if not int(handle):
            return "SIMap null", None
        try:
            body = handle.dereference()
            address = int(body)
        except gdb.error:
            return "SIMap <unreadable handle 0x%x>" % int(handle), None
        if not address:
            return "SIMap size 0, no body yet", None
        try:
            body = body.dereference()
            size = int(body["entries"]["_M_t"]["_M_impl"]["_M_node_count"])
            shares = count_of(body["shareCount"])
        except gdb.error:  # the body's type is not known: a library without debug information
            return "SIMap body 0x%x" % address, None
        shared = ", body shared by %d handles" % shares if shares != 1 else ""
        return "SIMap size %d%s" % (size, shared), body

    def to_string(self):
        return self.summary

    def children(self):
        if self.body is None:
            return
        for key, value in map_entries(self.body):
            # The key's text is the map's own std::basic_string: its length, and its characters.
            length = int(key["_M_string_length"])
            chars = key["_M_dataplus"]["_M_p"]
            yield "key", chars.lazy_string(length=length) if length else gdb.Value("")
            yield "value", value

    def display_hint(self):
        return "map"


class NamedValuePrinter:
    """A NamedValue: the table's format name and record count, then its value and names."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        try:
            table = self.value["value"]
            header = element(table, 0)
            name = ansi_text(element(header, 0)) if header is not None else None
            if name is None:
                return "NamedValue"
            count = int(guts_object(guts_of(table))[0]["count_"]) - 1
            return "NamedValue %s, %d record%s" % (name, count, "" if count == 1 else "s")
        except gdb.error:
            return "NamedValue"

    def children(self):
        yield "value", self.value["value"]
        yield "names", self.value["names"]


class VarokPrinters(gdb.printing.PrettyPrinter):
    """The printers by type name; `info pretty-printer` lists them, `disable pretty-printer`
    switches them off one by one."""

    CLASSES = {
        "varok::VarData": VarDataPrinter,
        "varok::AString": AStringPrinter,
        "varok::NamedValue": NamedValuePrinter,
    }

    def __init__(self):
        names = ["VarData", "AString", "SIMap", "NamedValue"]
        super().__init__("varok", [gdb.printing.SubPrettyPrinter(n) for n in names])

    def enabled_printer(self, name):
        return any(s.name == name and s.enabled for s in self.subprinters)

    def __call__(self, value):
        if not self.enabled:
            return None
        value_type = value.type
        # A SIMap is known by its typedef: the handle's type proper is a pointer to a pointer to
        # a body type that clients only declare.
        while value_type.code == gdb.TYPE_CODE_TYPEDEF:
            if value_type.name == SIMAP_TYPEDEF:
                return SIMapPrinter(value) if self.enabled_printer("SIMap") else None
            value_type = value_type.target()
        value_type = value_type.unqualified()
        if value_type.code == gdb.TYPE_CODE_PTR:
            target = value_type.target().strip_typedefs()
            if target.code == gdb.TYPE_CODE_PTR and target.target().unqualified().tag == SIMAP_BODY:
                return SIMapPrinter(value) if self.enabled_printer("SIMap") else None
            return None
        printer = self.CLASSES.get(value_type.tag)
        if printer and self.enabled_printer(printer.__name__[: -len("Printer")]):
            return printer(value)
        return None


def register(objfile=None):
    """Registers the printers with `objfile` (the auto-load script passes libvarok.so's), or for
    every program when None."""
    gdb.printing.register_pretty_printer(objfile, VarokPrinters(), replace=True)


if __name__ == "__main__":  # loaded with `source`
    register(None)
