# An FTP server for the tests, on loopback: prints "PORT <n>" once it listens.
#   ftp_server.py HOME USER PASSWORD [--throttle BYTES_PER_SECOND] [--plain-replies]
# The reply that opens a download is "150" and names the file's size, "(<n> bytes)",
# as many servers do; with --plain-replies it is pyftpdlib's own, which names no size
# ("125" on a passive data connection already open).
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class SizedHandler(FTPHandler):
    def ftp_RETR(self, file):
        try:
            self._retr_size = os.path.getsize(file)
        except OSError:
            self._retr_size = None
        return super().ftp_RETR(file)

    plain_replies = False

    def respond(self, resp, logfun=logging.debug):
        if not self.plain_replies and resp[:4] in ("150 ", "125 ") and getattr(self, "_retr_size", None) is not None:
            resp = "150 Opening BINARY mode data connection (%d bytes)." % self._retr_size
            self._retr_size = None
        return super().respond(resp, logfun)


def main():
    home, user, password = sys.argv[1:4]
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elr")
    handler = SizedHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.05
    handler.plain_replies = "--plain-replies" in sys.argv
    if "--throttle" in sys.argv:
        dtp = ThrottledDTPHandler
        dtp.read_limit = dtp.write_limit = int(sys.argv[sys.argv.index("--throttle") + 1])
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


# The test that started the server holds its standard input: when the test ends in
# any way, even killed, the input ends and so does the server.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
main()
