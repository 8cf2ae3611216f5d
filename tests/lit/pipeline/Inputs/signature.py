"""Prints the application signature a link must store for each image named:
the CRC-32C (Castagnoli, reflected polynomial 0x82F63B78) of the whole
file, with 1 standing in for 0, as "signature 0x%08x FILE".

usage: signature.py IMAGE...
"""
import sys


def table():
    entries = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0x82F63B78 if c & 1 else c >> 1
        entries.append(c)
    return entries


TABLE = table()


def signature(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc = TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8)
    crc ^= 0xFFFFFFFF
    return crc or 1


assert signature(b"123456789") == 0xE3069283
assert signature(b"") == 1

if len(sys.argv) < 2:
    sys.exit(__doc__)
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        print("signature 0x%08x %s" % (signature(f.read()), path))
