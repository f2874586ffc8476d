#!/usr/bin/python3
"""The Linux side of the Windows test programs' site fixture.

A Windows program under Wine cannot start a Linux program in another network namespace, so
cmake/wine-run starts this broker on the site's application host and tells the program its
loopback port (LORIMET_SIM_BROKER). One connection, one request line:

    start SITE RECORD [ARG...]
                        lorimet-sim on the device side with these files (Unix paths) and
                        further arguments; from then
                        on the connection is the simulator's standard input and output, and
                        closing it stops the simulator
    run ARG...          a command on the device side; answers "exit N"
    datagram SRC DST PORT HEX
                        one UDP datagram from SRC (any port) to DST:PORT, sent here on the
                        application host; answers "sent N", N bytes sent, or "error TEXT"
    tool PROGRAM ARG... one of TOOLS here on the application host, file arguments as Unix paths;
                        answers "exit N", then the program's standard output
    clock               answers "clock MS", CLOCK_MONOTONIC in milliseconds, the simulator's clock
    site                answers "site NAME" when the broker runs on the site's application host
    echoes              answers "echoes N", the echo requests sent from the application host
"""
import argparse
import os
import shlex
import signal
import socket
import subprocess
import sys
import threading
import time


# What a Windows test may have the Linux side run for it: readers of the files Lorimet wrote.
TOOLS = {"pdfinfo", "pdftoppm"}


def device_side(args):
    return ["ip", "netns", "exec", os.environ["LORIMET_SITE_DEV_NS"]] + args


def in_site():
    own = os.stat("/proc/self/ns/net")
    site = os.stat("/run/netns/" + os.environ["LORIMET_SITE_APP_NS"])
    return (own.st_ino, own.st_dev) == (site.st_ino, site.st_dev)


def echoes_sent():
    names = None
    with open("/proc/net/snmp") as file:
        for line in file:
            fields = line.split()
            if fields[:1] != ["Icmp:"]:
                continue
            if names is None:
                names = fields
                continue
            return int(fields[names.index("OutEchos")])
    return -1


def run_tool(program, args):
    if program not in TOOLS:
        return b"exit 127\n"
    try:
        done = subprocess.run([program] + args, stdout=subprocess.PIPE, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        sys.stderr.write("simbroker: %s: %s\n" % (program, error))
        return b"exit 127\n"
    return b"exit %d\n" % done.returncode + done.stdout


def send_datagram(source, destination, port, data):
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
            sock.bind((source, 0))
            return b"sent %d\n" % sock.sendto(data, (destination, port))
    except OSError as error:
        return b"error %s\n" % str(error).encode()


def pump(source, sink, on_end):
    try:
        while True:
            data = source.read1(65536) if hasattr(source, "read1") else source.read(65536)
            if not data:
                break
            sink(data)
    except OSError:
        pass
    on_end()


RUNNING = set()


def serve_simulator(conn, reader, simulator, site, record, extra):
    process = subprocess.Popen(device_side([simulator, "--site", site, "--record", record] + extra),
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    RUNNING.add(process)

    def stop():
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()

    def to_simulator(data):
        process.stdin.write(data)
        process.stdin.flush()

    out = threading.Thread(target=pump, args=(process.stdout, conn.sendall, lambda: conn.shutdown(socket.SHUT_WR)),
                           daemon=True)
    out.start()
    pump(reader, to_simulator, stop)
    stop()
    out.join(5)
    RUNNING.discard(process)


def serve(conn, simulator):
    with conn:
        reader = conn.makefile("rb")
        line = reader.readline().decode("utf-8").rstrip("\r\n")
        words = shlex.split(line)
        if not words:
            return
        if words[0] == "start" and len(words) >= 3:
            serve_simulator(conn, reader, simulator, words[1], words[2], words[3:])
        elif words[0] == "run" and len(words) > 1:
            rc = subprocess.call(device_side(words[1:]), stdout=subprocess.DEVNULL)
            conn.sendall(b"exit %d\n" % rc)
        elif words[0] == "tool" and len(words) > 1:
            conn.sendall(run_tool(words[1], words[2:]))
        elif words[0] == "datagram" and len(words) == 5:
            conn.sendall(send_datagram(words[1], words[2], int(words[3]), bytes.fromhex(words[4])))
        elif words[0] == "site":
            conn.sendall(b"site %s\n" % os.environ["LORIMET_SITE"].encode() if in_site() else b"none\n")
        elif words[0] == "echoes":
            conn.sendall(b"echoes %d\n" % echoes_sent())
        elif words[0] == "clock":
            conn.sendall(b"clock %d\n" % (time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000000))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--simulator", required=True)
    options = parser.parse_args()
    if not os.environ.get("LORIMET_SITE_DEV_NS"):
        sys.exit("simbroker: not inside a private site")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(options.port_file + ".new", "w") as file:
        file.write("%d\n" % listener.getsockname()[1])
    os.rename(options.port_file + ".new", options.port_file)
    def end(*_):
        for process in list(RUNNING):
            process.kill()
        os._exit(0)
    signal.signal(signal.SIGTERM, end)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, options.simulator), daemon=True).start()


if __name__ == "__main__":
    main()
