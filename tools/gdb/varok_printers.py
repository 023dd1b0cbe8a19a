# GDB pretty-printers for varok's values: VarData, AString, SIMap, NamedValue, and the inline
# layer's GutsPtr, NameMap, TimeReading and FoundIndex.
#
# The printers only read the inferior's memory: they call no function in it, so they work on a
# core file and never change a reference count. What they show:
#   VarData      its kind and value: KindDouble -2.5, KindTime 2000-01-01 12:00:00 (day value
#                36526.5), KindAnsi "text", KindUnicode u"text", KindSequence count 3 = {...},
#                kind 0x1020 raw, 5 bytes: de ad ..., kind 0x1021 cell, labels 7 and 9 = {...}
#   AString      "text" (share count 1)
#   SIMap        SIMap size 3 = {["alpha"] = 10, ...}
#   NamedValue   NamedValue "Trade", 1 record = {value = ..., names = ...}
#   GutsPtr<I>   GutsPtr<IVarDataAnsi> "text", GutsPtr<IVarDataSequence> count 2 = {...}
#   NameMap      NameMap size 2 = {["Price"] = 0, ...}
#   TimeReading  TimeReading duration 25:00:00 (day value 1.0416666666666667)
#   FoundIndex   found 3, not found
# VarData, AString, NamedValue and the inline layer have the layouts that every module shares,
# so the client's own debug information describes them. What a guts object or a map body holds
# is the library's own business, read through the layout of the library's build: the build
# writes it, from the library's debug information, into layouts/BUILD-ID.json beside this file,
# so that the printers read the objects of an installed library without its debug symbols. The
# library's own objects are told apart by their table of virtual functions: it lies in the
# library whose build wrote the layout, and its type information names the class. Another
# module's guts are shown by their pointer and, where its debug information has it, their class.
# Without a layout file (the printers of a source tree) the layout is read the same way from the
# debug information of the loaded library, if it has any.
#
# Loaded automatically with libvarok.so by the script GDB finds in its auto-load directory, or
# by hand: (gdb) source PREFIX/share/varok/gdb/varok_printers.py

import datetime
import json
import os

import gdb
import gdb.printing

GUTS_FLAG = 0x1000
INDEX_FLAG = 0x2000
NANOSECONDS_PER_DAY = 86400000000000
NANOSECONDS_PER_SECOND = 1000000000
MILLISECONDS_PER_DAY = 86400000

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

SIMAP_TYPEDEF = "varok::SIMap"
SIMAP_BODY = "varok::SIMapBody"
VARDATA = "varok::VarData"
VARDATA_SIZE = 12

RAW_BYTES_SHOWN = 16

# Where the layout files lie: beside this file (set while it is imported or sourced).
LAYOUTS_FOLDER = (os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts")
                  if "__file__" in globals() else None)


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


def read_unsigned(address, size):
    return int.from_bytes(read_bytes(address, size), "little")


def read_signed(address, size):
    return int.from_bytes(read_bytes(address, size), "little", signed=True)


def pointer_size():
    return gdb.lookup_type("void").pointer().sizeof


def read_pointer(address):
    return read_unsigned(address, pointer_size())


def read_c_string(address, limit=512):
    data = read_bytes(address, limit)
    return data.split(b"\0", 1)[0].decode("latin-1")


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


# --- the layout of the library's own objects ------------------------------------------------
#
# The one place that names the library's private classes and members, as its sources spell them.
# A class's "form" says how the printers show it; each field is read as (offset, size) from the
# start of the whole object. A text or byte block lies either right after the object, in its own
# block (AFTER_OBJECT: the offset is the class's size), with a length field, or inside the object
# in a room of fixed size ("room"), whose last unit holds how many units the room has left over
# behind the text.

AFTER_OBJECT = None

OWN_CLASSES = {
    "varok::(anonymous namespace)::ShortAnsiGuts": ("ansi", {"room": "text_"}),
    "varok::(anonymous namespace)::AnsiGuts": ("ansi", {"text": AFTER_OBJECT,
                                                        "length": "length_"}),
    "varok::(anonymous namespace)::UnicodeGuts": ("unicode", {"text": AFTER_OBJECT,
                                                              "length": "length_"}),
    "varok::VectorGuts": ("sequence", {"elements": "elements_", "count": "count_"}),
    "varok::RawGuts": ("raw", {"bytes": AFTER_OBJECT, "length": "length_"}),
    "varok::CellGuts": ("cell", {"labelA": "labelA_", "labelB": "labelB_", "value": "value_"}),
}
# The map body: its handles' count (plain or atomic: the value lies at the member's start either
# way) and its entries, an ordered tree of (key, value) whose key holds its characters in the
# std::basic_string `text`: the address of the characters and their count.
MAP_BODY_FIELDS = {"share_count": "shareCount", "entries": "entries"}
MAP_KEY_CHARS = ("first", "text", "_M_dataplus", "_M_p")
MAP_KEY_LENGTH = ("first", "text", "_M_string_length")


def find_field(value_type, name):
    """(offset in bytes, type) of the member `name` of a class or of one of its bases."""
    value_type = value_type.strip_typedefs()
    for field in value_type.fields():
        if not hasattr(field, "bitpos"):  # a static member
            continue
        if field.name == name and not field.is_base_class:
            return field.bitpos // 8, field.type
        if field.is_base_class:
            found = find_field(field.type, name)
            if found is not None:
                return field.bitpos // 8 + found[0], found[1]
    return None


def find_path(value_type, *names):
    """(offset in bytes, type) of the member reached by `names`, each a member (or a member of a
    base) of the one before; gdb.error when there is none."""
    offset = 0
    for name in names:
        found = find_field(value_type, name)
        if found is None:
            raise gdb.error("%s has no member %s" % (value_type, name))
        offset += found[0]
        value_type = found[1]
    return offset, value_type


def member(value_type, *names):
    """[offset, size] of the member reached by `names` (find_path)."""
    offset, found = find_path(value_type, *names)
    return [offset, found.strip_typedefs().sizeof]


def typeinfo_name(class_name):
    """The name that the class's type information holds, read from the library itself."""
    return gdb.parse_and_eval("(const char*)&'typeinfo name for %s'" % class_name).string()


def read_layout(build_id=None, block=None):
    """The layout of the library whose debug information describes its guts classes, as a dict
    (layout files hold it as JSON), or None where no such debug information is loaded (or, with
    `build_id`, none of that build). Types are looked up from `block` (one of the library's, so
    that a client's class of the same name is not taken for the library's) when it is given."""

    def lookup(name):
        found = gdb.lookup_type(name, block) if block is not None else gdb.lookup_type(name)
        if found.objfile is None or found.objfile.build_id != layout["build_id"]:
            raise gdb.error("%s is not described by the library's debug information" % name)
        return found

    try:
        body_type = gdb.lookup_type(SIMAP_BODY, block) if block else gdb.lookup_type(SIMAP_BODY)
    except gdb.error:
        return None
    objfile = body_type.objfile
    if objfile is None or not objfile.build_id:
        return None
    if build_id is not None and objfile.build_id != build_id:
        return None
    layout = {"build_id": objfile.build_id,
              "pointer_size": gdb.lookup_type("void").pointer().sizeof,
              "classes": {}}
    for name, (form, fields) in OWN_CLASSES.items():
        class_type = lookup(name)
        layout["classes"][typeinfo_name(name)] = {
            "name": name, "form": form,
            "fields": {key: [class_type.sizeof, 0] if field is AFTER_OBJECT else
                       member(class_type, field) for key, field in fields.items()}}

    # libstdc++'s ordered tree: a header node (the links of the leftmost node and the root) and
    # the count in the map; each node its links, then its (key, value) pair.
    entries, entries_type = find_path(body_type, MAP_BODY_FIELDS["entries"])
    header, node_base = find_path(entries_type, "_M_t", "_M_impl", "_M_header")
    count = member(entries_type, "_M_t", "_M_impl", "_M_node_count")
    pair_type = find_path(entries_type, "_M_t")[1].strip_typedefs().template_argument(1)
    storage = -(-node_base.sizeof // pair_type.alignof) * pair_type.alignof
    chars = member(pair_type, *MAP_KEY_CHARS)
    length = member(pair_type, *MAP_KEY_LENGTH)
    value = member(pair_type, "second")
    layout["map_body"] = {
        "share_count": member(body_type, MAP_BODY_FIELDS["share_count"]),
        "header": entries + header,
        "node_count": [entries + count[0], count[1]],
        "left": member(node_base, "_M_left")[0],
        "right": member(node_base, "_M_right")[0],
        "parent": member(node_base, "_M_parent")[0],
        "key_chars": storage + chars[0],
        "key_length": [storage + length[0], length[1]],
        "value": [storage + value[0], value[1]],
    }
    return layout


def write_layout(folder):
    """Run by the build in GDB with the library loaded: writes its layout into
    `folder`/BUILD-ID.json, in place of the layouts of earlier builds there."""
    layout = read_layout()
    if layout is None:
        gdb.write("varok: no debug information in the library: no layout written, so without it "
                  "the printers show guts and map bodies by their addresses\n", gdb.STDERR)
        return
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".json"):
            os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, layout["build_id"] + ".json"), "w", encoding="utf-8") as out:
        json.dump(layout, out, indent=1, sort_keys=True)
        out.write("\n")


_LAYOUTS = {}  # build id: layout, or None where none is known


def layout_file(build_id):
    """The layout that the layout file beside the printers holds for build `build_id`, or None."""
    path = os.path.join(LAYOUTS_FOLDER, build_id + ".json") if LAYOUTS_FOLDER else None
    if not path or not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def layout_of_build(build_id, code=None):
    """The layout of the library build `build_id`: its layout file, else, with `code` (the
    address of one of its functions), its debug information."""
    if build_id in _LAYOUTS:
        return _LAYOUTS[build_id]
    layout = layout_file(build_id)
    if layout is None:
        if code is None:
            return None  # not settled: a call that knows some code of the build may find it
        try:
            block = gdb.block_for_pc(code)
            layout = read_layout(build_id, block.global_block) if block else None
        except (gdb.error, RuntimeError):
            layout = None
    _LAYOUTS[build_id] = layout
    return layout


def objfile_at(address):
    """The objfile of the shared library whose memory holds `address`, or None."""
    name = gdb.solib_name(address)
    if name is None:
        return None
    for objfile in gdb.objfiles():
        if objfile.filename == name:
            return objfile
    return None


def layout_at(table):
    """The layout of the library build whose memory holds the table of virtual functions
    `table`, or None."""
    objfile = objfile_at(table)
    if objfile is None or not objfile.build_id:
        return None
    return layout_of_build(objfile.build_id, read_pointer(table))


_REGISTERED = []  # the objfiles the printers were registered with (the auto-load script's)


def map_layout():
    """The layout by which map bodies are read: that of the library the printers were loaded
    with, else of the first loaded library that has one. Map bodies lie on the heap, which
    tells no build."""
    candidates = [o for o in _REGISTERED if o.is_valid()]
    candidates += [o for o in gdb.objfiles() if "varok" in os.path.basename(o.filename or "")]
    try:  # a function of the library, whose debug information may describe the body
        code = int(gdb.parse_and_eval("(char*)&SIMapCreate"))
    except gdb.error:
        code = None
    for objfile in candidates:
        if objfile.build_id:
            own = code is not None and gdb.solib_name(code) == objfile.filename
            layout = layout_of_build(objfile.build_id, code if own else None)
            if layout is not None:
                return layout
    return None


# --- guts objects -----------------------------------------------------------------------------

class OwnGuts:
    """One of the library's own guts objects, read through its build's layout."""

    def __init__(self, layout, entry, start):
        self.layout = layout
        self.form = entry["form"]
        self.name = entry["name"]
        self.fields = entry["fields"]
        self.start = start

    def unsigned(self, field):
        offset, size = self.fields[field]
        return read_unsigned(self.start + offset, size)

    def pointer(self, field):
        return read_pointer(self.start + self.fields[field][0])

    def address(self, field):
        return self.start + self.fields[field][0]

    def text(self, unit=1):
        """(address, length in units of `unit` bytes) of the object's text, whether it lies in a
        room inside the object or after the object with a length field."""
        if "room" not in self.fields:
            return self.address("text"), self.unsigned("length")
        offset, size = self.fields["room"]
        units = size // unit
        spare = read_unsigned(self.start + offset + (units - 1) * unit, unit)
        return self.start + offset, max(units - 1 - spare, 0)


def own_guts(address):
    """The library's own object behind a guts interface pointer, or None for another module's
    object (or one of a library build whose layout is unknown). Only the object's table of
    virtual functions is read: its place says which library made it, the offset before it where
    the whole object starts, and its type information the class."""
    table = read_pointer(address)
    layout = layout_at(table)
    if layout is None:
        return None
    size = layout["pointer_size"]
    to_top = read_signed(table - 2 * size, size)
    info = read_pointer(table - size)
    entry = layout["classes"].get(read_c_string(read_pointer(info + size)))
    return OwnGuts(layout, entry, address + to_top) if entry else None


def class_name(value_type):
    """The full name of a class."""
    return value_type.strip_typedefs().unqualified().tag or ""


def dynamic_class(guts):
    """The name of the dynamic type behind a guts pointer (gdb.Value) as the debug information
    gives it, or None."""
    try:
        dynamic = guts.dynamic_type
    except gdb.error:
        return None
    if dynamic.code != gdb.TYPE_CODE_PTR:
        return None
    target = dynamic.target()
    if target.strip_typedefs() == guts.type.target().strip_typedefs():
        return None
    return class_name(target)


def vardata_at(address):
    """The VarData at `address`, as the client's debug information describes the type."""
    return gdb.Value(address).cast(gdb.lookup_type(VARDATA).pointer()).dereference()


class GutsView:
    """What a guts pointer shows: a summary after the kind and, for a sequence or a cell, the
    values it holds as children."""

    def __init__(self, guts):
        self.guts = guts  # gdb.Value: an interface pointer
        self.address = int(guts)
        self.own = None
        if self.address:
            try:
                self.own = own_guts(self.address)
            except gdb.error:  # a pointer into nowhere (say, an uninitialised value)
                self.own = None

    def summary(self):
        if not self.address:
            return "null"
        own = self.own
        if own is None:  # another module's guts, or a library build of unknown layout
            try:
                cls = dynamic_class(self.guts)
            except gdb.error:
                cls = None
            return "guts 0x%x%s" % (self.address, " (%s)" % cls if cls else "")
        if own.form == "ansi":
            return narrow_text(*own.text())
        if own.form == "unicode":
            return wide_text(*own.text(2))
        if own.form == "sequence":
            return "count %d" % own.unsigned("count")
        if own.form == "raw":
            length = own.unsigned("length")
            text = "raw, %d bytes" % length
            if length:
                shown = read_bytes(own.address("bytes"), min(length, RAW_BYTES_SHOWN))
                text += ": " + " ".join("%02x" % b for b in shown)
                text += " ..." if length > RAW_BYTES_SHOWN else ""
            return text
        return "cell, labels %d and %d" % (own.unsigned("labelA"), own.unsigned("labelB"))

    def children(self):
        own = self.own
        if own is None:
            return
        if own.form == "sequence":
            elements = own.pointer("elements")
            for i in range(own.unsigned("count")):
                yield "[%d]" % i, vardata_at(elements + i * VARDATA_SIZE)
        elif own.form == "cell":
            yield "value", vardata_at(own.address("value"))

    def display_hint(self):
        return "array" if self.own is not None and self.own.form == "sequence" else None


def guts_of(value):
    """The guts pointer of a VarData, or None for a kind without GutsFlag."""
    kind = int(value["type"]) & 0xFFFF
    return value["payload"]["guts"] if kind & GUTS_FLAG else None


def own_guts_of(value, form):
    """The library's own object of `form` held by a VarData, or None."""
    guts = guts_of(value) if value is not None else None
    if guts is None or int(guts) == 0:
        return None
    own = own_guts(int(guts))
    return own if own is not None and own.form == form else None


def element(value, index):
    """Element `index` of a VarData of the library's sequence class, or None."""
    sequence = own_guts_of(value, "sequence")
    if sequence is None or index >= sequence.unsigned("count"):
        return None
    return vardata_at(sequence.pointer("elements") + index * VARDATA_SIZE)


def ansi_text(value):
    """The text of a KindAnsi VarData of the library's class as a literal, or None."""
    ansi = own_guts_of(value, "ansi")
    return narrow_text(*ansi.text()) if ansi else None


def day_value_text(days):
    """A day value (a double) as the date and time of day it stands for, to the millisecond."""
    milliseconds = round(days * MILLISECONDS_PER_DAY)
    day, rest = divmod(milliseconds, MILLISECONDS_PER_DAY)
    return "%s %s" % (day_date(day), clock(rest * 1000000))


def duration_text(days):
    """A duration in days as hours:minutes:seconds, to the millisecond."""
    milliseconds = round(abs(days) * MILLISECONDS_PER_DAY)
    return ("-" if days < 0 else "") + clock(milliseconds * 1000000)


# --- the printers -----------------------------------------------------------------------------

class VarDataPrinter:
    """A VarData: its kind and its value; a sequence's elements and a cell's value as children."""

    def __init__(self, value):
        self.value = value
        self.type_word = int(value["type"]) & 0xFFFFFFFF
        self.kind = self.type_word & 0xFFFF
        self.view = GutsView(value["payload"]["guts"]) if self.kind & GUTS_FLAG else None

    def to_string(self):
        try:
            text = self.describe()
        except gdb.error:
            text = "%s <unreadable guts 0x%x>" % (kind_name(self.kind), self.view.address)
        if self.type_word >> 16:
            text += " [type word 0x%08x]" % self.type_word
        return text

    def describe(self):
        name = kind_name(self.kind)
        payload = self.value["payload"]
        if self.view is not None:
            return "%s %s" % (name, self.view.summary())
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

    def children(self):
        if self.view is not None:
            yield from self.view.children()

    def display_hint(self):
        return self.view.display_hint() if self.view is not None else None


class GutsPtrPrinter:
    """A GutsPtr<I>: its interface and what the object shows, as a VarData shows it."""

    def __init__(self, value):
        self.title = "GutsPtr<%s>" % value.type.strip_typedefs().template_argument(0).name.split(
            "::")[-1]
        self.view = GutsView(value["guts_"])

    def to_string(self):
        try:
            return "%s %s" % (self.title, self.view.summary())
        except gdb.error:
            return "%s <unreadable guts 0x%x>" % (self.title, self.view.address)

    def children(self):
        return self.view.children()

    def display_hint(self):
        return self.view.display_hint()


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


def map_entries(layout, body):
    """The (key characters, key length, value) of a map body's entries, in order. Walks the tree
    by its links: from the leftmost node, each successor."""
    fields = layout["map_body"]
    header = body + fields["header"]

    def link(node, name):
        return read_pointer(node + fields[name])

    node = link(header, "left")
    for _ in range(read_unsigned(body + fields["node_count"][0], fields["node_count"][1])):
        if node == header:
            break
        yield (read_pointer(node + fields["key_chars"]),
               read_unsigned(node + fields["key_length"][0], fields["key_length"][1]),
               read_signed(node + fields["value"][0], fields["value"][1]))
        if link(node, "right"):
            node = link(node, "right")
            while link(node, "left"):
                node = link(node, "left")
        else:
            parent = link(node, "parent")
            while node == link(parent, "right"):
                node = parent
                parent = link(parent, "parent")
            if link(node, "right") != parent:
                node = parent


class SIMapPrinter:
    """A SIMap handle: the size of its map and its entries, key to value, in the map's order."""

    def __init__(self, handle, title="SIMap"):
        self.title = title
        self.summary, self.body, self.layout = self.read(handle)

    def read(self, handle):
        """What the handle shows in one line, the body whose entries are its children (None where
        there are none to show) and the layout they are read by."""
        if not int(handle):
            return "%s null" % self.title, None, None
        try:
            address = read_pointer(int(handle))
        except gdb.error:
            return "%s <unreadable handle 0x%x>" % (self.title, int(handle)), None, None
        if not address:
            return "%s size 0, no body yet" % self.title, None, None
        layout = map_layout()
        if layout is None:  # no layout of the library known
            return "%s body 0x%x" % (self.title, address), None, None
        fields = layout["map_body"]
        try:
            size = read_unsigned(address + fields["node_count"][0], fields["node_count"][1])
            shares = read_unsigned(address + fields["share_count"][0], fields["share_count"][1])
        except gdb.error:
            return "%s <unreadable body 0x%x>" % (self.title, address), None, None
        shared = ", body shared by %d handles" % shares if shares != 1 else ""
        return "%s size %d%s" % (self.title, size, shared), address, layout

    def to_string(self):
        return self.summary

    def children(self):
        if self.body is None:
            return
        char_pointer = gdb.lookup_type("char").pointer()
        int32 = gdb.lookup_type("int")
        for chars, length, value in map_entries(self.layout, self.body):
            key = gdb.Value(chars).cast(char_pointer)
            yield "key", key.lazy_string(length=length) if length else gdb.Value("")
            yield "value", gdb.Value(value).cast(int32)

    def display_hint(self):
        return "map"


class NameMapPrinter(SIMapPrinter):
    """A NameMap: its handle's map, as a SIMap shows it; null only after a move."""

    def __init__(self, value):
        super().__init__(value["map_"], "NameMap")
        if not int(value["map_"]):
            self.summary = "NameMap null (moved from)"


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
            count = own_guts_of(table, "sequence").unsigned("count") - 1
            return "NamedValue %s, %d record%s" % (name, count, "" if count == 1 else "s")
        except gdb.error:
            return "NamedValue"

    def children(self):
        yield "value", self.value["value"]
        yield "names", self.value["names"]


class TimeReadingPrinter:
    """A TimeReading: what the text was read as, and its day value."""

    KINDS = {0: "none", 1: "duration", 2: "date"}

    def __init__(self, value):
        self.value = value

    def to_string(self):
        kind = int(self.value["kind"])
        days = float(self.value["days"])
        name = self.KINDS.get(kind, "kind %d" % kind)
        if kind == 1:
            return "TimeReading duration %s (day value %r)" % (duration_text(days), days)
        if kind == 2:
            return "TimeReading date %s (day value %r)" % (day_value_text(days), days)
        return "TimeReading %s" % name


class FoundIndexPrinter:
    """A FoundIndex: the index found, or that the name is not there."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        index = int(self.value["index"])
        if int(self.value["found"]):
            return "found %d" % index
        return "not found" if index == -1 else "not found (index %d)" % index


class VarokPrinters(gdb.printing.PrettyPrinter):
    """The printers by type name; `info pretty-printer` lists them, `disable pretty-printer`
    switches them off one by one."""

    CLASSES = {
        "varok::VarData": VarDataPrinter,
        "varok::AString": AStringPrinter,
        "varok::NamedValue": NamedValuePrinter,
        "varok::NameMap": NameMapPrinter,
        "varok::TimeReading": TimeReadingPrinter,
        "varok::FoundIndex": FoundIndexPrinter,
    }
    NAMES = ["VarData", "AString", "SIMap", "NamedValue", "GutsPtr", "NameMap", "TimeReading",
             "FoundIndex"]

    def __init__(self):
        super().__init__("varok", [gdb.printing.SubPrettyPrinter(n) for n in self.NAMES])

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
        tag = value_type.tag or ""
        if tag.startswith("varok::GutsPtr<"):
            return GutsPtrPrinter(value) if self.enabled_printer("GutsPtr") else None
        printer = self.CLASSES.get(tag)
        if printer and self.enabled_printer(printer.__name__[: -len("Printer")]):
            return printer(value)
        return None


def register(objfile=None):
    """Registers the printers with `objfile` (the auto-load script passes libvarok.so's), or for
    every program when None."""
    if objfile is not None:
        _REGISTERED.append(objfile)
    gdb.printing.register_pretty_printer(objfile, VarokPrinters(), replace=True)


if __name__ == "__main__":  # loaded with `source`
    register(None)
