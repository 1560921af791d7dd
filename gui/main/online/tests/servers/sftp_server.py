"""A local SFTP server for the upload tests (Debian's python3-paramiko).

Serves --root on 127.0.0.1 at a free port to one user with a password, with a
host key of its own made at start. Writes "port fingerprint" to --ready (the
key's SHA-256 in base64, as ssh-keygen -l prints it after "SHA256:") when it
listens, and stops by itself after --lifetime seconds. --throttle slows every
write to about that many bytes a second; --drop-after closes the connection once
an upload has brought that many bytes. --rename refuse answers every rename
with permission denied, drop closes the connection at a rename, keep refuses a
rename onto a name that is taken (as servers of protocol version 3 do),
refuse-part refuses to rename an upload's file onto its archive name and
otherwise keeps, keep-drop keeps and closes the connection right after renaming
an upload's file onto its archive name, before answering; restore-drop refuses
as refuse-part and closes the connection right after renaming an earlier file
back from aside (".previous"), before answering; refuse-restore refuses as
refuse-part and never renames a file back from aside. --rename-delay waits
before each rename is done and answered; --refuse-remove refuses every removal.
--refuse-list refuses every listing of a folder, --list-delay waits before
each and --list-batch has each wait for another one (at most that long) to
answer both at once; --refuse-mkdir refuses every folder to be made;
--refuse-stat refuses every question of a file's attributes by its name.
"""
import base64
import hashlib
import os
import socket
import threading
import time

import paramiko
from paramiko.sftp import SFTP_FAILURE, SFTP_OK, SFTP_PERMISSION_DENIED

from server_arguments import ListingBatch, is_placing, keeps_taken_names, parse_arguments, refuses_placing


class Root:
    def __init__(self, root):
        self.root = os.path.realpath(root)

    def local(self, path):
        # "/" and the home folder are both the root; nothing leaves it.
        path = os.path.normpath("/" + path.lstrip("/"))
        return os.path.join(self.root, path.lstrip("/"))


class Handle(paramiko.SFTPHandle):
    throttle = 0
    drop_after = 0
    transport = None
    received = 0

    def write(self, offset, data):
        if Handle.throttle:
            time.sleep(len(data) / Handle.throttle)
        result = super().write(offset, data)
        self.received += len(data)
        if Handle.drop_after and self.received >= Handle.drop_after and self.transport is not None:
            self.writefile.flush()
            self.transport.close()
        return result

    def stat(self):
        return paramiko.SFTPAttributes.from_stat(os.fstat(self.readfile.fileno()))


class Server(paramiko.SFTPServerInterface):
    root = None
    rename_mode = "replace"
    rename_delay = 0.0
    refuse_remove = False
    refuse_list = False
    list_delay = 0.0
    list_batch = ListingBatch(0.0)
    refuse_mkdir = False
    refuse_stat = False

    def __init__(self, server, *args, **kwargs):
        super().__init__(server, *args, **kwargs)
        self.transport = getattr(server, "transport", None)

    def canonicalize(self, path):
        return os.path.normpath("/" + path.lstrip("/"))

    def list_folder(self, path):
        if Server.refuse_list:
            return SFTP_PERMISSION_DENIED
        if Server.list_delay:
            time.sleep(Server.list_delay)
        Server.list_batch.wait()
        local = Server.root.local(path)
        try:
            result = []
            for name in os.listdir(local):
                attr = paramiko.SFTPAttributes.from_stat(os.stat(os.path.join(local, name)))
                attr.filename = name
                result.append(attr)
            return result
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)

    def stat(self, path):
        if Server.refuse_stat:
            return SFTP_PERMISSION_DENIED
        try:
            return paramiko.SFTPAttributes.from_stat(os.stat(Server.root.local(path)))
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)

    lstat = stat

    def open(self, path, flags, attr):
        local = Server.root.local(path)
        try:
            fd = os.open(local, flags, 0o644)
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)
        mode = "rb"
        if flags & os.O_WRONLY:
            mode = "ab" if flags & os.O_APPEND else "wb"
        elif flags & os.O_RDWR:
            mode = "a+b" if flags & os.O_APPEND else "r+b"
        f = os.fdopen(fd, mode)
        handle = Handle(flags)
        handle.transport = self.transport
        handle.filename = local
        handle.readfile = f
        handle.writefile = f
        return handle

    @staticmethod
    def change(action, *paths):
        try:
            action(*(Server.root.local(path) for path in paths))
        except OSError as e:
            return paramiko.SFTPServer.convert_errno(e.errno)
        return SFTP_OK

    def remove(self, path):
        if Server.refuse_remove:
            return SFTP_PERMISSION_DENIED
        return self.change(os.remove, path)

    def rename(self, oldpath, newpath):
        if Server.rename_delay:
            time.sleep(Server.rename_delay)
        mode = Server.rename_mode
        placing = is_placing(oldpath, newpath)
        restore = oldpath.endswith(".previous")
        if mode == "refuse" or (refuses_placing(mode) and placing) or (mode == "refuse-restore" and restore):
            return SFTP_PERMISSION_DENIED
        if mode == "drop":
            if self.transport is not None:
                self.transport.close()
            return SFTP_FAILURE
        if keeps_taken_names(mode) and os.path.lexists(Server.root.local(newpath)):
            return SFTP_FAILURE
        result = self.change(os.replace, oldpath, newpath)
        if ((mode == "keep-drop" and placing) or (mode == "restore-drop" and restore)) and \
                self.transport is not None:
            self.transport.close()
        return result

    posix_rename = rename

    def mkdir(self, path, attr):
        if Server.refuse_mkdir:
            return SFTP_PERMISSION_DENIED
        return self.change(os.mkdir, path)

    def rmdir(self, path):
        return self.change(os.rmdir, path)

    def chattr(self, path, attr):
        return SFTP_OK


class Auth(paramiko.ServerInterface):
    def __init__(self, user, password):
        self.user = user
        self.password = password

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        if username == self.user and password == self.password:
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        return paramiko.OPEN_SUCCEEDED if kind == "session" else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


def serve(connection, key, args):
    transport = paramiko.Transport(connection)
    transport.add_server_key(key)
    transport.set_subsystem_handler("sftp", paramiko.SFTPServer, Server)
    auth = Auth(args.user, args.password)
    auth.transport = transport
    try:
        transport.start_server(server=auth)
        while transport.is_active():
            time.sleep(0.1)
    except Exception:
        pass
    finally:
        transport.close()


def main():
    args = parse_arguments(__doc__)

    Server.root = Root(args.root)
    Handle.throttle = args.throttle
    Handle.drop_after = args.drop_after
    Server.rename_mode = args.rename
    Server.rename_delay = args.rename_delay
    Server.refuse_remove = args.refuse_remove
    Server.refuse_list = args.refuse_list
    Server.list_delay = args.list_delay
    Server.list_batch = ListingBatch(args.list_batch)
    Server.refuse_mkdir = args.refuse_mkdir
    Server.refuse_stat = args.refuse_stat
    key = paramiko.ECDSAKey.generate(bits=256)
    fingerprint = base64.b64encode(hashlib.sha256(key.asbytes()).digest()).decode().rstrip("=")

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    listener.settimeout(0.5)
    with open(args.ready + ".tmp", "w") as ready:
        ready.write("%d %s\n" % (listener.getsockname()[1], fingerprint))
    os.rename(args.ready + ".tmp", args.ready)

    deadline = time.time() + args.lifetime
    while time.time() < deadline:
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(connection, key, args), daemon=True).start()
    listener.close()


if __name__ == "__main__":
    main()
