#!/usr/bin/env python3
"""png_compare.py A.png B.png: the two pictures are the same size and agree within 8 levels a
channel at every pixel of a 16 x 16 grid over them and at the picture's centre. Reads the 8-bit
RGB and RGBA pictures the game writes; exit status 1 when they differ, 2 when one is unreadable."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise ValueError(path + ": not 8-bit RGB or RGBA")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, channels, rows


def main():
    try:
        a, b = read_png(sys.argv[1]), read_png(sys.argv[2])
    except (OSError, ValueError, zlib.error) as e:
        print(e)
        return 2
    if a[:2] != b[:2]:
        print("sizes differ: %dx%d and %dx%d" % (a[0], a[1], b[0], b[1]))
        return 1
    width, height = a[0], a[1]
    points = [(width * i // 16 + width // 32, height * j // 16 + height // 32)
              for i in range(16) for j in range(16)] + [(width // 2, height // 2)]
    for x, y in points:
        pa = a[3][y][x * a[2]:x * a[2] + 3]
        pb = b[3][y][x * b[2]:x * b[2] + 3]
        if max(abs(p - q) for p, q in zip(pa, pb)) > 8:
            print("pixel (%d, %d) differs: %s and %s" % (x, y, tuple(pa), tuple(pb)))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
