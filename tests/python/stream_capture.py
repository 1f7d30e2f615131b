"""A standard stream captured at the descriptor, where the C functions write their lines."""
import os
import tempfile


class Captured:
    def __init__(self, fd):
        self.fd = fd

    def __enter__(self):
        self.file = tempfile.TemporaryFile()
        self.saved = os.dup(self.fd)
        os.dup2(self.file.fileno(), self.fd)
        return self

    def __exit__(self, *exc):
        os.dup2(self.saved, self.fd)
        os.close(self.saved)
        self.file.seek(0)
        self.text = self.file.read().decode("utf-8", "replace")
        self.file.close()
        return False
