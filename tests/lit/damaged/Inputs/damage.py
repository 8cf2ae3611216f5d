#!/usr/bin/env python3
"""Makes a damaged copy of an ELF32 object or an ar archive.

    damage.py IN OUT EDIT...

Edits, applied in order (numbers are decimal or 0x hex):
  cut N                     keep only the first N bytes
  cut -N                    drop the last N bytes
  ehdr FIELD VALUE          set an ELF header field (e_shoff, e_shnum, ...)
  shdr INDEX FIELD VALUE    set a field of a section header (sh_offset, ...)
  sym INDEX FIELD VALUE     set a field of symbol INDEX of the symbol table
                            (st_name, st_value, st_info, st_shndx, ...)
  rela SECTION ENTRY FIELD VALUE
                            set a field (r_offset, r_info, r_addend) of an
                            entry of the relocation section SECTION
  strip-nul INDEX           overwrite the NUL bytes of section INDEX's
                            contents with 'x' (a string table without ends)
  bytes OFFSET HEX          overwrite bytes at OFFSET
  member NAME FIELD TEXT    set the field (name, size, magic) of the ar member header
                            whose name field starts with NAME, padded with
                            blanks
  cut-member NAME WHERE     cut the archive at member NAME's header (WHERE:
                            header, name-end, size, magic, contents)
The object's byte order is read from its own header.
"""
import struct
import sys

EHDR = {"e_type": (16, "H"), "e_machine": (18, "H"), "e_version": (20, "I"),
        "e_entry": (24, "I"), "e_phoff": (28, "I"), "e_shoff": (32, "I"),
        "e_flags": (36, "I"), "e_ehsize": (40, "H"), "e_phentsize": (42, "H"),
        "e_phnum": (44, "H"), "e_shentsize": (46, "H"), "e_shnum": (48, "H"),
        "e_shstrndx": (50, "H")}
SHDR = {"sh_name": 0, "sh_type": 4, "sh_flags": 8, "sh_addr": 12, "sh_offset": 16,
        "sh_size": 20, "sh_link": 24, "sh_info": 28, "sh_addralign": 32,
        "sh_entsize": 36}
SYM = {"st_name": (0, "I"), "st_value": (4, "I"), "st_size": (8, "I"),
       "st_info": (12, "B"), "st_other": (13, "B"), "st_shndx": (14, "H")}
RELA = {"r_offset": (0, "I"), "r_info": (4, "I"), "r_addend": (8, "i")}
MEMBER = {"name": (0, 16), "size": (48, 10), "magic": (58, 2)}


def number(text):
    return int(text, 0)


def order(data):
    return ">" if data[5] == 2 else "<"


def put(data, at, fmt, value):
    data[at:at + struct.calcsize(fmt)] = struct.pack(order(data) + fmt, value)


def get(data, at, fmt):
    return struct.unpack_from(order(data) + fmt, data, at)[0]


def shdr_at(data, index):
    return get(data, 32, "I") + index * get(data, 46, "H")


def section_offset(data, index):
    return get(data, shdr_at(data, index) + SHDR["sh_offset"], "I")


def symtab_index(data):
    for index in range(get(data, 48, "H")):
        if get(data, shdr_at(data, index) + SHDR["sh_type"], "I") == 2:
            return index
    sys.exit("damage.py: no symbol table")


def member_header(data, name):
    at = 8
    while at + 60 <= len(data):
        if data[at:at + 16].startswith(name.encode()):
            return at
        size = int(data[at + 48:at + 58].decode().strip())
        at += 60 + size + (size & 1)
    sys.exit(f"damage.py: no member {name}")


def main(args):
    if len(args) < 2:
        sys.exit(__doc__)
    with open(args[0], "rb") as f:
        data = bytearray(f.read())
    edits = args[2:]
    while edits:
        edit = edits.pop(0)
        if edit == "cut":
            n = number(edits.pop(0))
            data = data[:n] if n >= 0 else data[:len(data) + n]
        elif edit == "ehdr":
            at, fmt = EHDR[edits.pop(0)]
            put(data, at, fmt, number(edits.pop(0)))
        elif edit == "shdr":
            index = number(edits.pop(0))
            field = SHDR[edits.pop(0)]
            put(data, shdr_at(data, index) + field, "I", number(edits.pop(0)))
        elif edit == "sym":
            index = number(edits.pop(0))
            at, fmt = SYM[edits.pop(0)]
            put(data, section_offset(data, symtab_index(data)) + 16 * index + at, fmt,
                number(edits.pop(0)))
        elif edit == "rela":
            section = number(edits.pop(0))
            entry = number(edits.pop(0))
            at, fmt = RELA[edits.pop(0)]
            put(data, section_offset(data, section) + 12 * entry + at, fmt, number(edits.pop(0)))
        elif edit == "strip-nul":
            at = shdr_at(data, number(edits.pop(0)))
            offset, size = get(data, at + 16, "I"), get(data, at + 20, "I")
            data[offset:offset + size] = data[offset:offset + size].replace(b"\0", b"x")
        elif edit == "bytes":
            at = number(edits.pop(0))
            raw = bytes.fromhex(edits.pop(0))
            data[at:at + len(raw)] = raw
        elif edit == "member":
            at = member_header(data, edits.pop(0))
            offset, width = MEMBER[edits.pop(0)]
            text = edits.pop(0).encode().ljust(width)[:width]
            data[at + offset:at + offset + width] = text
        elif edit == "cut-member":
            at = member_header(data, edits.pop(0))
            where = {"header": 0, "name-end": 16, "size": 48, "magic": 59,
                     "contents": 61}[edits.pop(0)]
            data = data[:at + where]
        else:
            sys.exit(f"damage.py: unknown edit {edit}")
    with open(args[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
