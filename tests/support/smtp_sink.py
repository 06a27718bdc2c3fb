#!/usr/bin/python3
# tests/support/smtp_sink.py: a loopback SMTP server for the tests that stores each mail as files.
#
# Started by tests/support/smtp_sink.cpp with Debian's python3 (which has aiosmtpd). It binds
# 127.0.0.1 on a free port and prints "PORT <n>" on its first line. Each accepted mail becomes, in
# the folder given by --dir, "<n>.envelope" (MAIL FROM and RCPT TO lines), "<n>.decoded" (the
# decoded Subject, From, To, Cc and Reply-To, a blank line, the decoded body) and last "<n>.eml"
# (the message as received); each is written to a work file and renamed. The file "<dir>/mode"
# chooses the answer to RCPT TO: "accept" (or no file), "refuse" (550) or "defer" (451).
# With --user and --password the server offers AUTH PLAIN and LOGIN without TLS and requires a
# login; every attempt is appended to "<dir>/auth.log" as "<mechanism> <login> ok|fail".
# The file "<dir>/login_delay_ms" (or none: 0) delays the answer to each EHLO by that many
# milliseconds, as a relay slow to let a client in.
import argparse
import asyncio
import logging
import os
import socket
import warnings

from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write_atomically(path, data):
    work = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".tmp")
    with open(work, "wb") as f:
        f.write(data)
    os.rename(work, path)


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def mode(self):
        try:
            with open(os.path.join(self.folder, "mode")) as f:
                return f.read().strip()
        except FileNotFoundError:
            return "accept"

    def login_delay(self):
        try:
            with open(os.path.join(self.folder, "login_delay_ms")) as f:
                return int(f.read().strip() or "0") / 1000.0
        except (FileNotFoundError, ValueError):
            return 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        delay = self.login_delay()
        if delay > 0:
            await asyncio.sleep(delay)
        session.host_name = hostname
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        mode = self.mode()
        if mode == "refuse":
            return "550 5.1.1 Mailbox unavailable"
        if mode == "defer":
            return "451 4.3.0 Try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%06d" % self.count)
        content = envelope.original_content or envelope.content
        lines = ["MAIL FROM:" + envelope.mail_from] + ["RCPT TO:" + r for r in envelope.rcpt_tos]
        write_atomically(base + ".envelope", ("\n".join(lines) + "\n").encode())
        message = BytesParser(policy=policy.default).parsebytes(content)
        decoded = ""
        for name in ("Subject", "From", "To", "Cc", "Reply-To"):
            value = message[name]
            decoded += "%s: %s\n" % (name, "" if value is None else str(value))
        try:
            body = message.get_content()
        except Exception as error:  # a body the parser cannot decode is a test failure to see
            body = "<undecodable body: %s>" % error
        decoded += "\n" + body.replace("\r\n", "\n")
        write_atomically(base + ".decoded", decoded.encode("utf-8", "surrogateescape"))
        write_atomically(base + ".eml", content)
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, folder, user, password):
        self.folder = folder
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == self.user
              and auth_data.password == self.password)
        login = auth_data.login.decode(errors="replace") if isinstance(auth_data, LoginPassword) else "?"
        with open(os.path.join(self.folder, "auth.log"), "a") as f:
            f.write("%s %s %s\n" % (mechanism, login, "ok" if ok else "fail"))
        return AuthResult(success=ok, handled=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    args = parser.parse_args()
    warnings.filterwarnings("ignore")  # AUTH without TLS is what the tests want
    logging.disable(logging.WARNING)

    handler = Handler(args.dir)
    options = {}
    if args.user is not None:
        options = dict(authenticator=Authenticator(args.dir, args.user, args.password or ""),
                       auth_required=True, auth_require_tls=False)

    # Named TCP so that asyncio sets TCP_NODELAY on each accepted connection: without it a reply of
    # several lines (EHLO's) goes out as one line, then the rest after the client's delayed ACK,
    # some 40 ms later.
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM, socket.IPPROTO_TCP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, hostname="sink.test", **options), sock=sock))
    print("PORT %d" % sock.getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
