"""The scripted stand-in library seen from the tests: what each C function answers and how it
was called. The module under test and this helper load the same file, so they share its state."""
import ctypes
import os
import re

PATH = os.environ["VELMOR_SCRIPTED_LIB"]
lib = ctypes.CDLL(PATH)
lib.scripted_number.restype = ctypes.c_double
lib.scripted_list.restype = ctypes.c_double
lib.scripted_text.restype = ctypes.c_char_p
TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "capi", "NativeApiFunctions.def")


def rows():
    """(family, size, ret, c name, python name, C types, python parameters) for each table row."""
    out = []
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"VELMOR_C_FUNCTION(_AS)?\((\w+), (\d+), ([\w ]+), (\w+), (?:(\w+), )?\((.*)\), \"\((.*)\)\"\)", line)
            if m:
                pairs = [p.strip() for p in m.group(7).split(",")]
                out.append((m.group(2), int(m.group(3)), m.group(4), m.group(5), m.group(6) or m.group(5),
                            pairs[0::2], [p.strip() for p in m.group(8).split(",")]))
    return out


def b(name):
    return name.encode()


def reset():
    lib.scripted_reset()


def result(name, value):
    lib.scripted_result(b(name), ctypes.c_double(value))


def text(name, data: bytes):
    lib.scripted_bytes(b(name), data, len(data))


def doubles(name, which, values):
    arr = (ctypes.c_double * len(values))(*values)
    lib.scripted_doubles(b(name), which, arr, len(values))


def ints(name, values):
    arr = (ctypes.c_int * len(values))(*values)
    lib.scripted_ints(b(name), arr, len(values))


def string(name, value):
    lib.scripted_string(b(name), None if value is None else value.encode("utf-8", "surrogateescape"))


def calls(name):
    return lib.scripted_calls(b(name))


def numbers(name):
    return [lib.scripted_number(b(name), i) for i in range(lib.scripted_number_count(b(name)))]


def capacity(name):
    return lib.scripted_capacity(b(name))


def last_text(name):
    return lib.scripted_text(b(name)).decode()


def last_list(name, which):
    return [lib.scripted_list(b(name), which, i) for i in range(lib.scripted_list_size(b(name), which))]


def live_strings():
    return lib.scripted_live_strings()
