"""Loads the reader module and shows what it offers."""
import sys

import native_pexton_py_backend as reader


def main() -> int:
    print(f"native_pexton_py_backend: {len(reader.__all__)} functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
