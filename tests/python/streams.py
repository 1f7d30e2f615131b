"""Standard output and error caught at the descriptors, where the C functions write their lines."""
import os
import tempfile


class Captured:
    """Catches the given descriptors; after the block, `text` maps each to what it received."""

    def __init__(self, *fds):
        self.fds = fds or (2,)

    def __enter__(self):
        self.saved, self.files = [], []
        for fd in self.fds:
            f = tempfile.TemporaryFile()
            self.saved.append(os.dup(fd))
            self.files.append(f)
            os.dup2(f.fileno(), fd)
        return self

    def __exit__(self, *exc):
        self.text = {}
        for fd, saved, f in zip(self.fds, self.saved, self.files):
            os.dup2(saved, fd)
            os.close(saved)
            f.seek(0)
            self.text[fd] = f.read().decode("utf-8", "replace")
            f.close()
        return False

    @property
    def stdout(self):
        return self.text.get(1, "")

    @property
    def stderr(self):
        return self.text.get(2, "")


class Stderr(Captured):
    """Standard error alone, its text as `text`."""

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self.text = self.text[2]
        return False
