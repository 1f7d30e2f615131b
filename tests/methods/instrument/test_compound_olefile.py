"""Cross-checks the compound files the test builder writes, and the library's reading of
them, with olefile, an independent reader: every stream's bytes, the directory order of the
root, and the instrument-method checksum recomputed with zlib."""
import json
import os
import subprocess
import tempfile
import unittest
import zlib

import olefile


def directory_key(name):
    units = name.encode("utf-16-le")
    return (len(units) // 2, name.upper())


def method_checksum(ole):
    header = bytearray(ole.openstream("Varq Header").read())
    value = 0
    if len(header) >= 152:
        header[148:152] = b"\0\0\0\0"
        value = zlib.adler32(bytes(header), 0)
    root = sorted(ole.listdir(streams=True, storages=True), key=lambda p: directory_key(p[0]))
    top = []
    for path in root:
        if path[0] not in [t for t in top]:
            top.append(path[0])
    for name in sorted(top, key=directory_key):
        value = zlib.adler32(name.encode("utf-16-le"), value)
        kind = ole.get_type(name)
        if kind == olefile.STGTY_STORAGE:
            children = [p[1] for p in ole.listdir(streams=True, storages=False) if len(p) == 2 and p[0] == name]
            for child in sorted(children, key=directory_key):
                value = zlib.adler32(child.encode("utf-16-le"), value)
                value = zlib.adler32(ole.openstream([name, child]).read(), value)
        elif name != "Varq Header":
            value = zlib.adler32(ole.openstream(name).read(), value)
    return value


class CompoundFilesAgreeWithOlefile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(dir=os.environ.get("VELMOR_TEST_TMP"))
        subprocess.run([os.environ["VELMOR_COMPOUND_WRITER"], cls.folder], check=True)
        with open(os.path.join(cls.folder, "manifest.json")) as f:
            cls.manifest = json.load(f)

    def test_streams_read_the_same(self):
        for name, expected in self.manifest.items():
            with olefile.OleFileIO(os.path.join(self.folder, name)) as ole:
                found = {"/".join(p): ole.openstream(p).read() for p in ole.listdir(streams=True, storages=False)}
                read = {p: bytes.fromhex(h) for p, h in expected["streams"].items()}
                self.assertEqual(found, read, name)

    def test_root_order_is_the_directory_order(self):
        for name, expected in self.manifest.items():
            with olefile.OleFileIO(os.path.join(self.folder, name)) as ole:
                top = {p[0] for p in ole.listdir(streams=True, storages=True)}
                self.assertEqual(sorted(top, key=directory_key), expected["root_order"], name)

    def test_method_checksum_matches_and_is_stored(self):
        for name in ("method.meth", "written.meth"):
            expected = self.manifest[name]
            with olefile.OleFileIO(os.path.join(self.folder, name)) as ole:
                value = method_checksum(ole)
                stored = int.from_bytes(ole.openstream("Varq Header").read()[148:152], "little")
            self.assertEqual(value, expected["checksum"], name)
            self.assertEqual(value, stored, name)

    def test_written_method_is_a_version_3_file_of_the_method_layout(self):
        with olefile.OleFileIO(os.path.join(self.folder, "written.meth")) as ole:
            self.assertEqual(ole.dll_version, 3)
            self.assertEqual(ole.sector_size, 512)
            self.assertEqual(ole.openstream("AuditData").read(), bytes(4))
            header = ole.openstream("Varq Header").read()
            self.assertEqual(len(header), 1356)
            self.assertEqual(header[2:18].decode("utf-16-le"), "Holvarde")
            self.assertEqual(int.from_bytes(header[34:36], "little"), 256)
            self.assertEqual(ole.openstream("Pump/Text").read().decode("utf-16-le"),
                             "Flow 0.3 mL/min \u00b5L \u6e29\u5ea6")
            self.assertEqual(ole.openstream("MS/Text").read().decode("utf-16-le"), "Full scan \U0001F9EA")
            self.assertFalse(ole.exists("Autosampler/Text"))
            self.assertEqual(len(ole.openstream("Autosampler/Data").read()), 33000)


if __name__ == "__main__":
    unittest.main()
