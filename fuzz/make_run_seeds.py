#!/usr/bin/env python3
"""Writes the seeds of the whole-program fuzz targets (fuzz/corpus/brenok_run
and fuzz/corpus/talmo_run) from the sample files: a flags byte, the file (the
sample pilot or mission with patches, or bytes of its own), then the events
(see fuzz/scripted_run.h)."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
examples = os.path.join(here, "..", "examples")
ace = open(os.path.join(examples, "ACE.PLT"), "rb").read()
patrol = open(os.path.join(examples, "PATROL.XWI"), "rb").read()

UP, DOWN, LEFT, RIGHT = b"\x80", b"\x81", b"\x82", b"\x83"
PGUP, PGDN = b"\x86", b"\x87"
ESC, ENTER = b"\x1b", b"\r"


def click(row, col):
    return bytes([0xA1, row, col])


def move(row, col):
    return bytes([0xA0, row, col])


def resize(rows, cols):
    return bytes([0xA4, rows, cols])


def raw(flags, file, events):
    return bytes([flags, 0]) + struct.pack("<H", len(file)) + file + events


def sample(flags, which, events, patches=()):
    """which: 1 the sample pilot, 2 the sample mission; patches: (offset, byte)."""
    out = bytes([flags, which, len(patches)])
    for offset, value in patches:
        out += struct.pack("<HB", offset, value)
    return out + events


def pilot_cut(flags, length, events):
    return bytes([flags, 3]) + struct.pack("<H", length) + events


brenok = {
    # Revive, then save with y.
    "pilot_revive_save": sample(0, 1, b" 1\r " + b"7\r" + b"y\r"),
    # General data: a field changed, then saved.
    "pilot_general": sample(0, 1, b" 2\r" + DOWN + ENTER + b"5\r" + ESC + b"7\ry\r"),
    # A save declined, the tour of duty screens walked.
    "pilot_tour_decline": sample(0, 1, b" 5\r" + DOWN + DOWN + ENTER + ESC + ESC + b"7\rn\r"),
    # A vehicle record edited, the mission saved; a resize on the way.
    "mission_vehicle_save": sample(1, 2, b" 2\r1\r2\r" + resize(20, 60) + b"3\r" + resize(25, 80)
                                 + ESC + b"n\r5\ry\r"),
    # The record hex editor, then an object record.
    "mission_hex_object": sample(1, 2, b" 2\r1\r7\r" + RIGHT + b"41" + ESC + ESC + b"n\r3\r1\r" + DOWN + ENTER
                               + ESC + ESC + b"n\r5\ry\r"),
    # The menus by mouse, the header listing.
    "mission_mouse": sample(2, 2, b" " + move(9, 20) + click(9, 20) + b" " + click(12, 20) + ESC),
    # An unknown extension: the type is asked for.
    "ask_type_pilot": sample(3, 1, b" " + RIGHT + ENTER + b"6\r" + ESC + b"7\ry\r"),
    # A file of its own: a mission with a bad header byte.
    "raw_bad_mission": raw(1, b"\x03" + patrol[1:300], b" "),
    # A file too short for a pilot.
    "short_pilot": pilot_cut(0, 100, b" "),
    # A read-only file: the save fails.
    "read_only_save": sample(4, 1, b" 1\r 7\ry\r"),
}

talmo = {
    # Experience up twice, Esc saves.
    "summary_edit": sample(0, 1, DOWN + b"++" + ESC),
    # Both lists: marks set, pages turned.
    "lists": sample(0, 1, b"<" + DOWN + b"+" + PGDN + b"=" + RIGHT + DOWN + b"+-" + PGDN + ESC + ESC),
    # A tour change that pulls the mission back.
    "tour_change": sample(0, 1, DOWN * 7 + b"-" + ESC, [(640, 2), (647, 13)]),
    # A maze level wider than its field.
    "wide_maze": sample(0, 1, DOWN * 5 + b"+" + ESC, [(135, 127)]),
    # Edits discarded with D, with /A and an earlier backup.
    "discard": sample(5, 1, b"*" + DOWN + b"/" + b"D"),
    # A short file, read-only: the save fails.
    "short_read_only": pilot_cut(2, 100, b"-" + resize(10, 40) + ESC),
}

for name, seeds in (("brenok_run", brenok), ("talmo_run", talmo)):
    d = os.path.join(here, "corpus", name)
    os.makedirs(d, exist_ok=True)
    for n, data in seeds.items():
        with open(os.path.join(d, n), "wb") as f:
            f.write(data)
