#!/usr/bin/python3
"""Clicks at places on a wlroots compositor's output, as a pointer would,
through its virtual-pointer protocol, spoken on the wire: the tests have no
other way to move a pointer on a headless compositor.

usage: pointer.py SOCKET WIDTH HEIGHT X Y [X Y ...], or click() from Python;
pointer.py --ready SOCKET waits until the compositor answers its clients (it
makes its socket before it has started up), 60 s at most.
"""
import os
import socket
import struct
import sys
import time


class Connection:
    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(5)
        self.socket.connect(path)
        self.next_id = 2
        self.heard = b""

    def new_id(self):
        new = self.next_id
        self.next_id += 1
        return new

    def send(self, target, opcode, arguments=b""):
        size = 8 + len(arguments)
        self.socket.sendall(struct.pack("=II", target, size << 16 | opcode) + arguments)

    def messages(self):
        while True:
            while len(self.heard) >= 8:
                target, word = struct.unpack("=II", self.heard[:8])
                size = word >> 16
                if len(self.heard) < size:
                    break
                body, self.heard = self.heard[8:size], self.heard[size:]
                yield target, word & 0xFFFF, body
            self.heard += self.socket.recv(65536)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


def ready(path):
    wire = Connection(path)
    wire.socket.settimeout(60)
    callback = wire.new_id()
    wire.send(1, 0, struct.pack("=I", callback))  # wl_display.sync
    for target, _, _ in wire.messages():
        if target == callback:
            break
    wire.socket.close()


def click(path, width, height, places):
    wire = Connection(path)
    registry, done = wire.new_id(), wire.new_id()
    wire.send(1, 1, struct.pack("=I", registry))  # wl_display.get_registry
    wire.send(1, 0, struct.pack("=I", done))  # wl_display.sync
    manager = None
    for target, opcode, body in wire.messages():
        if target == registry and opcode == 0:
            name, length = struct.unpack("=II", body[:8])
            interface = body[8 : 8 + length - 1].decode()
            if interface == "zwlr_virtual_pointer_manager_v1":
                manager = (name, interface)
        elif target == done:
            break
    if not manager:
        raise RuntimeError("the compositor has no virtual pointer")
    bound, pointer = wire.new_id(), wire.new_id()
    name, interface = manager
    wire.send(registry, 0, struct.pack("=I", name) + string(interface) + struct.pack("=II", 1, bound))
    wire.send(bound, 0, struct.pack("=II", 0, pointer))  # create_virtual_pointer, no seat
    # The clients hear of the seat's new pointer and take it first.
    time.sleep(0.5)
    stamp = lambda: int(time.monotonic() * 1000) & 0xFFFFFFFF
    for x, y in places:
        wire.send(pointer, 1, struct.pack("=IIIII", stamp(), x, y, width, height))  # motion_absolute
        wire.send(pointer, 4)  # frame
        for state in (1, 0):  # pressed, released
            wire.send(pointer, 2, struct.pack("=III", stamp(), 0x110, state))  # BTN_LEFT
            wire.send(pointer, 4)
        time.sleep(0.3)  # no double click
    callback = wire.new_id()
    wire.send(1, 0, struct.pack("=I", callback))
    for target, _, _ in wire.messages():
        if target == callback:
            break
    wire.socket.close()


if __name__ == "__main__" and sys.argv[1] == "--ready":
    ready(sys.argv[2])
elif __name__ == "__main__":
    click(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]),
          [(int(x), int(y)) for x, y in zip(sys.argv[4::2], sys.argv[5::2])])
