"""Reads the pixel rows of the PNG files rsvg-convert writes for the build's pictures.

Only what the renderer produces is taken: 8 bits a channel, RGB or RGBA, not interlaced.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # PNG colour type: bytes a pixel


def header(png: bytes) -> tuple[int, int, int, int, int]:
    """Width, height, bit depth, colour type and interlace method; exits on anything but a PNG."""
    if png[:8] != SIGNATURE or png[12:16] != b"IHDR":
        sys.exit("rsvg-convert wrote no PNG")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
    return width, height, depth, colour, interlace


def decode(png: bytes) -> tuple[int, list[bytes]]:
    """The bytes a pixel and the image's rows, top first, with the row filters undone."""
    width, height, depth, colour, interlace = header(png)
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        sys.exit(f"unexpected PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = CHANNELS[colour]
    data = b""
    at = 8
    while at < len(png):
        (length,) = struct.unpack(">I", png[at : at + 4])
        if png[at + 4 : at + 8] == b"IDAT":
            data += png[at + 8 : at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(data)
    stride = width * channels
    rows: list[bytes] = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + stride])
        if kind > 4:
            sys.exit(f"unknown PNG row filter {kind}")
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            row[x] = (row[x] + predict(kind, left, up, up_left)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return channels, rows


def predict(kind: int, left: int, up: int, up_left: int) -> int:
    """The value PNG row filter `kind` predicts from the bytes left, above and above-left."""
    if kind == 0:
        return 0
    if kind == 1:
        return left
    if kind == 2:
        return up
    if kind == 3:
        return (left + up) // 2
    p = left + up - up_left
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
    return left if pa <= pb and pa <= pc else up if pb <= pc else up_left
