#!/usr/bin/env python3
# bench/serve_ab.py: one wrk client loads the member directory of two or more builds side by side,
# in alternated runs, and prints each build's rate and server CPU time per page and its ratio to
# the first build's.
#
# Each build is a users_bench program (its own build's fixture site, real host and sessions; see
# bench/users_bench.cpp) started as "users_bench serve <server CPUs>", all at once: they wait idle
# while another is loaded. A round runs every case on every build, in an order that turns by one
# build each round, so that a change of the machine's load falls on all alike; each run is one wrk
# run (two threads, eight connections, the sessions in turn) on the client CPUs. It prints every
# run with the load average, then per case and build the median rate, the median server CPU time
# per page (the host's process time over the requests wrk counted), and the median over rounds of
# the ratio of the first build's rate to the build's (the build's time per page against the first
# build's: above 1 is slower). Measures and prints; never fails on a figure.
#
#   serve_ab.py [--seconds S] [--rounds N] [--server-cpus 0,1] [--client-cpus 2,3]
#               [--case NAME=TARGET[,gzip][,signed-out]]... NAME=USERS_BENCH[:LIBRARY_DIR]...
# A case marked signed-out sends no session cookie (the sign-in page as a visitor opens it).
# LIBRARY_DIR, when given, is put first on LD_LIBRARY_PATH (a build's libraries copied beside
# another's bench program: the same client and fixture against the other libraries).
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

DEFAULT_CASES = [
    "list=/user_main.asp?format=list",
    "cards=/user_main.asp?format=card",
    "list gzip=/user_main.asp?format=list,gzip",
    "cards gzip=/user_main.asp?format=card,gzip",
]
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def process_ticks(pid):
    """User and system time of process `pid` and its threads, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])



def served_port_and_cookies(lines, sessions=8):
    """The port and the session cookies that "users_bench serve" prints first."""
    port, cookies = None, []
    for line in lines:
        word, _, value = line.strip().partition(" ")
        if word == "port":
            port = int(value)
        elif word == "cookie":
            cookies.append(value)
        if port and len(cookies) == sessions:
            break
    return port, cookies

class Server:
    def __init__(self, name, program_and_libraries, server_cpus):
        self.name = name
        program, _, libraries = program_and_libraries.partition(":")
        env = dict(os.environ)
        if libraries:
            env["LD_LIBRARY_PATH"] = libraries + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
        self.process = subprocess.Popen([program, "serve", server_cpus], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        self.port, self.cookies = served_port_and_cookies(self.process.stdout)
        if not self.port:
            raise SystemExit(f"{name}: {program} serve gave no port")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def wrk_script(folder, server, target, gzip, signed_out=False):
    path = os.path.join(folder, f"{server.name}.lua".replace(" ", "_"))
    cookies = "" if signed_out else ",".join(f'"{c}"' for c in server.cookies)
    with open(path, "w") as f:
        if gzip:
            f.write('wrk.headers["Accept-Encoding"] = "gzip"\n')
        f.write(f"local cookies = {{{cookies}}}\nlocal n = 0\n"
                "function request()\n  n = n + 1\n"
                '  if #cookies > 0 then wrk.headers["Cookie"] = cookies[(n % #cookies) + 1] end\n'
                '  wrk.headers["Sec-Fetch-Site"] = "same-origin"\n'
                f'  return wrk.format(nil, "{target}")\nend\n')
    return path


def run(server, script, seconds, client_cpus):
    """(requests per second, server CPU milliseconds per request) of one wrk run."""
    before = process_ticks(server.process.pid)
    out = subprocess.run(["taskset", "-c", client_cpus, "wrk", "-t2", "-c8", f"-d{seconds}s", "-s", script,
                          f"http://127.0.0.1:{server.port}/"], capture_output=True, text=True).stdout
    ticks = process_ticks(server.process.pid) - before
    for line in out.splitlines():
        if "Non-2xx" in line or "Socket errors" in line:
            print(f"  wrk: {server.name}: {line.strip()}")
    rate = re.search(r"Requests/sec:\s*([0-9.]+)", out)
    requests = re.search(r"(\d+) requests in", out)
    if not rate or not requests or int(requests.group(1)) == 0:
        return 0.0, 0.0
    return float(rate.group(1)), ticks * 1000.0 / CLOCK_TICKS / int(requests.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--server-cpus", default="0,1")
    parser.add_argument("--client-cpus", default="2,3")
    parser.add_argument("--case", action="append")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    cases = []
    for case in args.case or DEFAULT_CASES:
        name, _, rest = case.partition("=")
        target, *flags = rest.split(",")
        cases.append((name, target, "gzip" in flags, "signed-out" in flags))
    servers = []
    try:
        for build in args.builds:
            name, _, program_and_libraries = build.partition("=")
            servers.append(Server(name, program_and_libraries, args.server_cpus))
        print(f"{len(servers)} builds side by side; wrk -t2 -c8 -d{args.seconds}s on CPUs {args.client_cpus}, "
              f"hosts on CPUs {args.server_cpus}, {args.rounds} rounds; load average {load_average()}")
        rates = {(c[0], s.name): [] for c in cases for s in servers}
        cpu = {(c[0], s.name): [] for c in cases for s in servers}
        ratios = {(c[0], s.name): [] for c in cases for s in servers}
        with tempfile.TemporaryDirectory() as folder:
            for round_number in range(args.rounds):
                turn = round_number % len(servers)
                order = servers[turn:] + servers[:turn]
                for name, target, gzip, signed_out in cases:
                    got = {}
                    for server in order:
                        rate, cpu_ms = run(server, wrk_script(folder, server, target, gzip, signed_out), args.seconds,
                                           args.client_cpus)
                        got[server.name] = rate
                        rates[(name, server.name)].append(rate)
                        cpu[(name, server.name)].append(cpu_ms)
                        print(f"round {round_number + 1} {name:<12} {server.name:<10} {rate:9.1f}/s "
                              f"{cpu_ms:8.3f} cpu ms/page  load {load_average()}", flush=True)
                    first = got[servers[0].name]
                    for server in servers:
                        if got[server.name] > 0:
                            ratios[(name, server.name)].append(first / got[server.name])
        print(f"\nmedians over {args.rounds} rounds (time ratio: {servers[0].name}'s rate over the build's, "
              f"per round); load average {load_average()}")
        print(f"{'case':<12} {'build':<10} {'page/s':>9} {'cpu ms/page':>12} {'time ratio':>11} {'cpu ratio':>10}")
        for name, *_ in cases:
            first_cpu = statistics.median(cpu[(name, servers[0].name)])
            for server in servers:
                key = (name, server.name)
                server_cpu = statistics.median(cpu[key])
                print(f"{name:<12} {server.name:<10} {statistics.median(rates[key]):9.1f} {server_cpu:12.3f} "
                      f"{statistics.median(ratios[key]) if ratios[key] else 0:11.3f} "
                      f"{server_cpu / first_cpu if first_cpu else 0:10.3f}")
    finally:
        for server in servers:
            server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
