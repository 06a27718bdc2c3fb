#!/usr/bin/env python3
# bench/serve_instructions.py: the instructions that the host of two or more builds runs per
# request of one page, counted under callgrind, with each build's ratio to the first build's and
# the functions whose own counts differ most between the first two.
#
# A machine shared with other builds and benchmarks moves rates and processor times by a tenth
# from run to run; the count of instructions a request costs the server's process does not move
# with the load. Each build is a bench program with a "serve" mode (users_bench, calendar_bench:
# bench/serve_ab.py) run under valgrind --tool=callgrind with its counting off while its site is
# made; the requests go one at a time over eight kept-alive connections (the sessions in turn,
# as serve_ab.py's wrk client sends them), the counting on only while the `requests` counted
# ones run, after a warm-up. The kernel's work (the sockets' system calls) is not counted: the
# figure is the server's own code, the part a change of the host makes dearer or cheaper.
# Measures and prints; never fails on a figure.
#
#   serve_instructions.py [--requests N] [--server-cpus 2,3] [--case NAME=TARGET[,gzip][,signed-out]]...
#                         [--functions K] NAME=PROGRAM[:LIBRARY_DIR]...
# LIBRARY_DIR, when given, is put first on LD_LIBRARY_PATH, as serve_ab.py does.
import argparse
import glob
import os
import re
import socket
import subprocess
import sys
import tempfile

from serve_ab import served_port_and_cookies


class Host:
    """A build's serve program under callgrind, counting off until asked."""

    def __init__(self, program_and_libraries, out_file, server_cpus):
        program, _, libraries = program_and_libraries.partition(":")
        env = dict(os.environ)
        if libraries:
            env["LD_LIBRARY_PATH"] = libraries + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
        self.out_file = out_file
        self.process = subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={out_file}", program,
             "serve", server_cpus], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        self.port, self.cookies = served_port_and_cookies(self.process.stdout)
        if not self.port:
            raise SystemExit(f"{program} serve gave no port")
        self.connections = [None] * 8

    def request(self, n, target, gzip, signed_out):
        """Sends request `n` on connection n % 8 and reads its answer whole (a closed one opens anew)."""
        head = f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\nSec-Fetch-Site: same-origin\r\n"
        if not signed_out:
            head += f"Cookie: {self.cookies[n % 8]}\r\n"
        if gzip:
            head += "Accept-Encoding: gzip\r\n"
        for _ in range(2):
            connection = self.connections[n % 8] or socket.create_connection(("127.0.0.1", self.port))
            self.connections[n % 8] = connection
            connection.sendall((head + "\r\n").encode())
            data = b""
            while b"\r\n\r\n" not in data:
                part = connection.recv(65536)
                if not part:
                    break
                data += part
            if b"\r\n\r\n" not in data:  # the server closed the kept connection: once more on a new one
                connection.close()
                self.connections[n % 8] = None
                continue
            fields, _, body = data.partition(b"\r\n\r\n")
            length = int(re.search(rb"(?i)content-length: *(\d+)", fields).group(1))
            while len(body) < length:
                body += connection.recv(65536)
            if re.search(rb"(?i)connection: *close", fields):
                connection.close()
                self.connections[n % 8] = None
            return fields.split(b"\r\n")[0].decode()
        raise SystemExit("the server closed every connection")

    def count(self, switch):
        subprocess.run(["callgrind_control", "-i", switch, str(self.process.pid)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def close(self):
        for connection in self.connections:
            if connection:
                connection.close()
        self.process.stdin.close()
        self.process.wait(timeout=300)


def self_counts(out_file):
    """Each function's own instruction count in a callgrind output."""
    text = subprocess.run(["callgrind_annotate", "--threshold=100", out_file], capture_output=True, text=True).stdout
    counts = {}
    for line in text.splitlines():
        found = re.match(r"\s*([\d,]+) \([^)]*\)\s+(.*)", line)
        if found and "PROGRAM TOTALS" not in line:
            name = re.sub(r" \[[^\]]*\]$", "", found.group(2))
            name = re.sub(r"^\?\?\?:|^[^:]*\.[chS]:", "", name)
            counts[name] = counts.get(name, 0) + int(found.group(1).replace(",", ""))
    return counts


def total(out_file):
    """The instructions counted in a callgrind output (its summary line)."""
    most = 0
    with open(out_file) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                most = max(most, int(line.split()[1]))
    return most


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--requests", type=int, default=2000)
    parser.add_argument("--case", action="append")
    parser.add_argument("--functions", type=int, default=20)
    parser.add_argument("--server-cpus", default="2,3")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    cases = []
    for case in args.case or ["denied=/view_denied.asp"]:
        name, _, rest = case.partition("=")
        target, *flags = rest.split(",")
        cases.append((name, target, "gzip" in flags, "signed-out" in flags))
    with tempfile.TemporaryDirectory() as folder:
        for name, target, gzip, signed_out in cases:
            outs = []
            for index, build in enumerate(args.builds):
                build_name, _, program = build.partition("=")
                out_file = os.path.join(folder, f"{index}.{name}.out".replace(" ", "_"))
                host = Host(program, out_file, args.server_cpus)
                try:
                    status = ""
                    for n in range(40):  # the warm-up: every connection and session has been served
                        status = host.request(n, target, gzip, signed_out)
                    host.count("on")
                    for n in range(args.requests):
                        host.request(n, target, gzip, signed_out)
                    host.count("off")
                finally:
                    host.close()
                outs.append((build_name, max(total(f) for f in glob.glob(out_file + "*")), out_file, status))
            first = outs[0][1] or 1
            print(f"{name} ({target}{', gzip' if gzip else ''}{', signed out' if signed_out else ''}), "
                  f"{args.requests} requests")
            for build_name, count, _, status in outs:
                print(f"  {build_name:<10} {count / args.requests:12.0f} instructions/request  {count / first:6.3f}"
                      f"  ({status})")
            if len(outs) > 1 and args.functions > 0:
                a, b = self_counts(outs[0][2]), self_counts(outs[1][2])
                names = sorted(set(a) | set(b), key=lambda k: -abs(b.get(k, 0) - a.get(k, 0)))
                print(f"  own instructions/request, {outs[1][0]} against {outs[0][0]}:")
                for key in names[:args.functions]:
                    print(f"  {(b.get(key, 0) - a.get(key, 0)) / args.requests:+9.0f}  {key[:150]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
