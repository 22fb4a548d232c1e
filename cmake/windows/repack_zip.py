"""Writes a zip again so that its bytes depend on its contents alone: the
entries in the order of their names, each dated EPOCH (seconds, UTC), with
the same permissions and no extra fields (the access and change times that
the packer puts there differ from run to run).
    python3 repack_zip.py ZIP EPOCH"""

import sys
import time
import zipfile


def repack(path, epoch):
    date = time.gmtime(max(epoch, 315532800))[:6]  # a zip's dates begin in 1980
    with zipfile.ZipFile(path) as source:
        entries = [(info.filename, info.is_dir(), source.read(info)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w") as target:
        for name, folder, data in sorted(entries):
            info = zipfile.ZipInfo(name, date)
            info.create_system = 3  # the permissions below are Unix ones
            info.external_attr = ((0o40755 << 16) | 0x10) if folder else (0o100644 << 16)
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            target.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    repack(sys.argv[1], int(sys.argv[2]))
