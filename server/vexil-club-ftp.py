#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Vexil club's photo upload: an FTP server where each member logs in with the club nick
and password and may store exactly one file, "<nick>.jpg", in the folder "photos". Nothing can
be listed, read, renamed or deleted. The club checks every login and every uploaded file itself
(vexil-club, over loopback); this side holds no member data. With a certificate (--tls-cert,
--tls-key) a login is taken only over TLS (explicit, AUTH TLS) and the photo goes only over a
protected data connection, so no password or photo crosses the network in the clear.

Started and stopped by `vexil-club serve --ftp-listen HOST:PORT`."""

import argparse
import os
import signal
import ssl
import sys
import threading
import time
import urllib.parse
import urllib.request

from pyftpdlib.authorizers import AuthenticationFailed
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

UPLOAD_FOLDER = "photos"
MAX_UPLOAD_BYTES = 256 * 1024  # the club publishes at most 200 KiB; anything far past that is cut off
CLUB_TIMEOUT_S = 10


def club_opener(club_cert):
    """Straight to the club on loopback, whatever proxy the environment names. A club that
    speaks https there is trusted only when it shows its own certificate (the file it serves):
    its name on that certificate is the public one, never 127.0.0.1, so the name is not checked."""
    handlers = [urllib.request.ProxyHandler({})]
    if club_cert:
        context = ssl.create_default_context(ssl.Purpose.SERVER_AUTH, cafile=club_cert)
        context.check_hostname = False
        # The club's own certificate is the anchor, even when a public authority issued it.
        context.verify_flags |= ssl.VERIFY_X509_PARTIAL_CHAIN
        handlers.append(urllib.request.HTTPSHandler(context=context))
    return urllib.request.build_opener(*handlers)


def ask_club(handler, path, fields):
    body = urllib.parse.urlencode(fields).encode("ascii")
    request = urllib.request.Request(handler.club + path, data=body, method="POST",
                                     headers={"X-Vexil-Intake-Key": handler.key,
                                              "Content-Type": "application/x-www-form-urlencoded"})
    with handler.club_opener.open(request, timeout=CLUB_TIMEOUT_S) as answer:
        return answer.read().decode("utf-8", "replace")


class MemberAuthorizer:
    """Logins are the club's members; each may store only its own photo."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.upload = os.path.join(self.root, UPLOAD_FOLDER)

    def validate_authentication(self, username, password, handler):
        try:
            verdict = ask_club(handler, "/club-internal/ftp-login",
                               {"nick": username, "pw": password, "peer": handler.remote_ip})
        except OSError:
            verdict = "no"
        if verdict != "ok":
            raise AuthenticationFailed("Login refused.")

    def photo_path(self, username):
        return os.path.join(self.upload, username + ".jpg")

    def get_home_dir(self, username):
        return self.root

    def has_user(self, username):
        return True

    def has_perm(self, username, perm, path=None):
        if path is None:
            return False
        path = os.path.realpath(path)
        if perm == "e":
            return path in (self.root, self.upload)
        if perm == "w":
            return path == self.photo_path(username)
        return False

    def get_perms(self, username):
        return "ew"

    def get_msg_login(self, username):
        return "Welcome to the Vexil club's photo upload."

    def get_msg_quit(self, username):
        return "Goodbye."

    def impersonate_user(self, username, password):
        pass

    def terminate_impersonation(self, username):
        pass


class PhotoTransfer:
    """Stops an upload that grows far past a photo, and has the club check a finished one before
    the transfer is reported complete, so the photo is on the web as soon as the game asks.
    (A TLS data connection passes through close() twice: once to end TLS, once to close.)"""

    _photo_checked = False

    # The event, not handle_read: the library calls the event, and over TLS the event first
    # takes the TLS layer's bytes.
    def handle_read_event(self):
        super().handle_read_event()
        if not self._closed and self.receive and self.get_transmitted_bytes() > MAX_UPLOAD_BYTES:
            self._resp = ("552 Too large for a photo.", lambda *a: None)
            self.transfer_finished = False
            self.close()

    def close(self):
        if (not self._closed and not self._photo_checked and self.receive and self.file_obj is not None
                and self._resp and self._resp[0].startswith("226")):
            self._photo_checked = True
            handler = self.cmd_channel
            try:
                # Flushed, not closed: the handler still reports on the open file.
                self.file_obj.flush()
                verdict = ask_club(handler, "/club-internal/photo", {"nick": handler.username})
            except OSError:
                verdict = "refused: the club did not answer"
            if verdict != "published":
                self._resp = ("550 Photo refused: %s." % verdict.replace("refused: ", ""),
                              lambda *a: None)
        super().close()


class PhotoDTPHandler(PhotoTransfer, DTPHandler):
    pass


class PhotoSession:
    banner = "Vexil club photo upload."
    permit_foreign_addresses = False
    permit_privileged_ports = False

    def on_incomplete_file_received(self, file):
        try:
            os.remove(file)
        except OSError:
            pass


class PhotoHandler(PhotoSession, FTPHandler):
    dtp_handler = PhotoDTPHandler


def tls_handler(cert, key):
    """The handler that takes logins and photos only over TLS."""
    try:
        from OpenSSL import SSL
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
    except ImportError:
        sys.exit("vexil-club-ftp: TLS needs pyOpenSSL (the Debian package python3-openssl)")

    class TLSPhotoDTPHandler(PhotoTransfer, TLS_DTPHandler):
        def readable(self):
            # A client may start TLS on the data connection before it sends the command that
            # uses it (curl does): the handshake is read then, where a plain data connection
            # that speaks too early would be taken for a closed one.
            return self._ssl_accepting or super().readable()

    class TLSPhotoHandler(PhotoSession, TLS_FTPHandler):
        dtp_handler = TLSPhotoDTPHandler
        certfile = cert
        keyfile = key
        tls_control_required = True
        tls_data_required = True
        ssl_options = TLS_FTPHandler.ssl_options | SSL.OP_NO_TLSv1 | SSL.OP_NO_TLSv1_1

    try:
        TLSPhotoHandler.get_ssl_context()
    except SSL.Error as error:
        sys.exit("vexil-club-ftp: the certificate %s and key %s cannot be used: %s" % (cert, key, error))
    return TLSPhotoHandler


IDLE_TIMEOUT_S = 15


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--listen", required=True, help="HOST:PORT")
    parser.add_argument("--root", required=True, help="the folder that holds the upload folder")
    parser.add_argument("--club", required=True, help="the club's address on loopback")
    parser.add_argument("--club-cert", help="the certificate the club serves https with on loopback")
    parser.add_argument("--tls-cert", help="certificate (PEM): logins and uploads only over TLS")
    parser.add_argument("--tls-key", help="the certificate's private key (PEM)")
    args = parser.parse_args()
    key = os.environ.get("VEXIL_CLUB_INTAKE_KEY", "")
    if not key:
        sys.exit("vexil-club-ftp: no intake key in the environment")
    host, _, port = args.listen.rpartition(":")
    os.makedirs(os.path.join(args.root, UPLOAD_FOLDER), exist_ok=True)

    handler = tls_handler(args.tls_cert, args.tls_key or args.tls_cert) if args.tls_cert else PhotoHandler
    handler.authorizer = MemberAuthorizer(args.root)
    handler.club = args.club.rstrip("/")
    handler.club_opener = club_opener(args.club_cert)
    handler.key = key
    # A connection that says nothing for a while goes: idle logins hold no place for long.
    handler.timeout = IDLE_TIMEOUT_S
    server = FTPServer((host.strip("[]"), int(port)), handler)
    # A game uploads over one connection at a time; a few an address leave room for players who
    # share one, and no handful of addresses can take every place.
    server.max_cons = 512
    server.max_cons_per_ip = 3

    def stop(*_):
        # Whatever state the connections are in, the club asked us to go: go.
        try:
            server.close_all()
        finally:
            os._exit(0)

    # The club runs us; without it there is no one to check logins, so we end with it.
    club_pid = os.getppid()

    def watch_club():
        while os.getppid() == club_pid:
            time.sleep(1)
        os._exit(0)

    threading.Thread(target=watch_club, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("vexil-club-ftp: listening on %s:%d%s" % (server.address[:2] + (" (TLS required)" if args.tls_cert else "",)),
          file=sys.stderr, flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
