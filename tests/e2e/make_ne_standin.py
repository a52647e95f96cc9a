#!/usr/bin/env python3
"""Writes a 16-bit Windows (NE) stand-in for the paint program, a few hundred bytes.

Started as a Windows 3.x task, it calls KERNEL's InitTask, which hands it the window state it was
asked to show itself in (nCmdShow, in DX), then writes "nCmdShow=<n>" into "standin16.log" in its
working folder through DOS3Call (KERNEL's gate to the DOS functions), and ends.

Usage: make_ne_standin.py OUTPUT
"""
import struct
import sys

SECTOR_SHIFT = 4  # segments start at multiples of 16 bytes
KERNEL_INITTASK = 91
KERNEL_DOS3CALL = 102

# The automatic data segment: InitTask keeps its stack fields in the first 16 bytes.
LOG_NAME_AT = 0x10
TEXT_AT = 0x20
TEXT = b"nCmdShow=?\r\n"
DIGIT_AT = TEXT_AT + TEXT.index(b"?")
data = bytearray(16)
data += b"standin16.log\0".ljust(TEXT_AT - LOG_NAME_AT, b"\0")
data += TEXT


def far_call():
    """A far call whose target a relocation fills in; 0xFFFF ends the relocation's chain."""
    return b"\x9a" + struct.pack("<HH", 0xFFFF, 0)


code = bytearray()
calls = []  # (offset of the far pointer, KERNEL ordinal)
calls.append((len(code) + 1, KERNEL_INITTASK))
code += far_call()
code += b"\x89\xd0"  # mov ax, dx          ; nCmdShow
code += b"\x04\x30"  # add al, '0'
code += b"\xa2" + struct.pack("<H", DIGIT_AT)  # mov [digit], al
code += b"\xb4\x3c\x31\xc9"  # mov ah, 3Ch ; xor cx, cx: create the file
code += b"\xba" + struct.pack("<H", LOG_NAME_AT)  # mov dx, name
calls.append((len(code) + 1, KERNEL_DOS3CALL))
code += far_call()
code += b"\x72\x00"  # jc the end (patched below)
jump_at = len(code) - 1
code += b"\x89\xc3"  # mov bx, ax          ; the handle
code += b"\xb4\x40"  # mov ah, 40h         ; write
code += b"\xb9" + struct.pack("<H", len(TEXT))  # mov cx, length
code += b"\xba" + struct.pack("<H", TEXT_AT)  # mov dx, text
calls.append((len(code) + 1, KERNEL_DOS3CALL))
code += far_call()
code += b"\xb4\x3e"  # mov ah, 3Eh         ; close
calls.append((len(code) + 1, KERNEL_DOS3CALL))
code += far_call()
code[jump_at] = len(code) - (jump_at + 1)
code += b"\xb8\x00\x4c"  # mov ax, 4C00h       ; end the task
calls.append((len(code) + 1, KERNEL_DOS3CALL))
code += far_call()

# Each call's target: a far address, imported from module 1 (KERNEL) by ordinal.
relocations = struct.pack("<H", len(calls))
for at, ordinal in calls:
    relocations += struct.pack("<BBHHH", 3, 1, at, 1, ordinal)


def counted(text):
    return bytes([len(text)]) + text


# The tables that follow the NE header, at offsets from it.
segment_table = 0x40
resident_names = segment_table + 2 * 8
resident = counted(b"STANDIN") + struct.pack("<H", 0) + b"\0"
module_references = resident_names + len(resident)
imported_names = module_references + 2
imported = b"\0" + counted(b"KERNEL")
entry_table = imported_names + len(imported)
entries = b"\0\0"
tables_end = entry_table + len(entries)

NE_AT = 0x80
nonresident = counted(b"Quillmoor stand-in") + struct.pack("<H", 0) + b"\0"
nonresident_at = NE_AT + tables_end


def aligned(offset):
    step = 1 << SECTOR_SHIFT
    return (offset + step - 1) // step * step


code_at = aligned(nonresident_at + len(nonresident))
data_at = aligned(code_at + len(code) + len(relocations))

segments = struct.pack("<HHHH", code_at >> SECTOR_SHIFT, len(code), 0x0100, len(code))  # code, relocations
segments += struct.pack("<HHHH", data_at >> SECTOR_SHIFT, len(data), 0x0001, len(data))  # data

header = b"NE" + bytes([5, 10])
header += struct.pack("<HH", entry_table, len(entries))
header += struct.pack("<I", 0)  # CRC
header += struct.pack("<H", 0x0302)  # instance data; a Windows application
header += struct.pack("<H", 2)  # the automatic data segment
header += struct.pack("<HH", 0x400, 0x800)  # heap and stack
header += struct.pack("<HH", 0, 1)  # CS:IP, segment 1 offset 0
header += struct.pack("<HH", 0, 2)  # SS:SP, at the top of segment 2
header += struct.pack("<HHH", 2, 1, len(nonresident))
header += struct.pack("<HHHHH", segment_table, resident_names, resident_names, module_references, imported_names)
header += struct.pack("<I", nonresident_at)
header += struct.pack("<HHH", 0, SECTOR_SHIFT, 0)
header += bytes([2, 0])  # Windows
header += struct.pack("<HHHH", 0, 0, 0, 0x030A)  # expects Windows 3.10
assert len(header) == 0x40

# The DOS header and a stub that ends at once when DOS runs the file.
stub = b"\xb8\x01\x4c\xcd\x21"
dos = bytearray(0x40)
dos[0:2] = b"MZ"
struct.pack_into("<HHHHHHHHHHHHH", dos, 2, 0x40 + len(stub), 1, 0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0, 0x40, 0)
struct.pack_into("<I", dos, 0x3C, NE_AT)
image = bytearray(dos) + stub
image += b"\0" * (NE_AT - len(image))
image += header + segments + resident + struct.pack("<H", 1) + imported + entries + nonresident
image += b"\0" * (code_at - len(image))
image += code + relocations
image += b"\0" * (data_at - len(image))
image += data

with open(sys.argv[1], "wb") as output:
    output.write(image)
