"""A local FTP server for the upload tests (Debian's python3-pyftpdlib).

Serves --root on 127.0.0.1 at a free port to one user, each connection on a
thread of its own, writes "port" to --ready when it listens, and stops by
itself after --lifetime seconds. --throttle limits the upload speed in bytes a
second; --drop-after closes the connection once an upload has brought that many
bytes. --rename refuse answers every rename with 550, drop closes the
connection at a rename, keep refuses a rename onto a name that is taken,
refuse-part refuses to rename an upload's file onto its archive name and
otherwise keeps, keep-drop keeps and closes the connection right after renaming
an upload's file onto its archive name, before answering; swap-drop puts a file
of the upload's size but other bytes under the name instead, removes the
upload's file and closes the connection; restore-drop refuses as refuse-part
and closes the connection right after renaming an earlier file back from aside
(".previous"), before answering; refuse-restore refuses as refuse-part and
never renames a file back from aside. --rename-delay waits before each rename
is done and answered; --refuse-remove refuses every DELE. --refuse-list
refuses every listing (LIST, NLST, MLSD), --list-delay waits before each and
--list-batch has each wait for another one (at most that long) to answer both at once;
--refuse-mkdir refuses every MKD; --refuse-stat refuses every SIZE, MDTM and
MLST. --hash offers a
file's CRC-32 (FEAT "HASH CRC32", OPTS HASH, HASH <file>, answered
"213 CRC32 0-<size> <crc> <file>").
"""
import os
import threading
import time
import zlib

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import ThreadedFTPServer

from server_arguments import ListingBatch, is_placing, keeps_taken_names, parse_arguments, refuses_placing


def main():
    args = parse_arguments(__doc__)

    batch = ListingBatch(args.list_batch)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    class Handler(FTPHandler):
        proto_cmds = dict(FTPHandler.proto_cmds)
        if args.hash:
            proto_cmds["HASH"] = dict(perm="r", auth=True, arg=True, help="Syntax: HASH <SP> file-name.")

        def __init__(self, *arguments, **options):
            super().__init__(*arguments, **options)
            if args.hash:
                self._extra_feats.append("HASH CRC32*")

        def ftp_OPTS(self, line):
            if args.hash and line.upper() == "HASH CRC32":
                self.respond("200 CRC32")
                return
            return super().ftp_OPTS(line)

        def ftp_HASH(self, path):
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return
            self.respond("213 CRC32 0-%d %08x %s" % (len(data), zlib.crc32(data) & 0xFFFFFFFF,
                                                     os.path.basename(path)))

        def ftp_RNFR(self, path):
            if args.rename == "drop":
                self.close()
                return
            return super().ftp_RNFR(path)

        def ftp_RNTO(self, path):
            if args.rename_delay:
                time.sleep(args.rename_delay)
            source = self._rnfr or ""
            placing = is_placing(source, path)
            if args.rename == "refuse" or (refuses_placing(args.rename) and placing) or \
                    (args.rename == "refuse-restore" and source.endswith(".previous")):
                self._rnfr = None
                self.respond("550 Permission denied.")
                return
            if keeps_taken_names(args.rename) and os.path.exists(path):
                self._rnfr = None
                self.respond("553 File exists.")
                return
            if args.rename == "swap-drop" and placing:
                self._rnfr = None
                size = os.path.getsize(source)
                with open(path, "wb") as f:
                    f.write(b"\x5a" * size)
                os.remove(source)
                self.close()
                return
            if (args.rename == "keep-drop" and placing) or \
                    (args.rename == "restore-drop" and source.endswith(".previous")):
                self._rnfr = None
                self.run_as_current_user(self.fs.rename, source, path)
                self.close()
                return
            return super().ftp_RNTO(path)

        def listing(self, answer, path):
            if not args.refuse_list:
                if args.list_delay:
                    time.sleep(args.list_delay)
                batch.wait()
            return self.refused(args.refuse_list, answer, path)

        def ftp_LIST(self, path):
            return self.listing(super().ftp_LIST, path)

        def ftp_NLST(self, path):
            return self.listing(super().ftp_NLST, path)

        def ftp_MLSD(self, path):
            return self.listing(super().ftp_MLSD, path)

        def refused(self, refuse, answer, path):
            if refuse:
                self.respond("550 Permission denied.")
                return None
            return answer(path)

        def ftp_SIZE(self, path):
            return self.refused(args.refuse_stat, super().ftp_SIZE, path)

        def ftp_MDTM(self, path):
            return self.refused(args.refuse_stat, super().ftp_MDTM, path)

        def ftp_MLST(self, path):
            return self.refused(args.refuse_stat, super().ftp_MLST, path)

        def ftp_MKD(self, path):
            return self.refused(args.refuse_mkdir, super().ftp_MKD, path)

        def ftp_DELE(self, path):
            return self.refused(args.refuse_remove, super().ftp_DELE, path)

    handler = Handler
    handler.authorizer = authorizer
    handler.passive_ports = None
    dtp = DTPHandler
    if args.throttle:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.throttle
        dtp.write_limit = args.throttle
    if args.drop_after:
        class DroppingDTPHandler(dtp):
            def handle_read(self):
                super().handle_read()
                if self.tot_bytes_received >= args.drop_after and self.cmd_channel is not None:
                    self.cmd_channel.close()

            handle_read_event = handle_read

        dtp = DroppingDTPHandler
    handler.dtp_handler = dtp
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    threading.Timer(args.lifetime, server.close_all).start()
    with open(args.ready + ".tmp", "w") as ready:
        ready.write("%d\n" % port)
    os.rename(args.ready + ".tmp", args.ready)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
