"""What both local test servers take on their command line."""
import argparse
import threading


# An upload's own files: its part while it travels, its placing file while it
# is put in place.
UPLOAD_ENDINGS = (".part", ".placing")


def is_placing(old, new):
    """The rename of an upload's file onto its archive name."""
    return old.endswith(UPLOAD_ENDINGS) and not new.endswith(UPLOAD_ENDINGS + (".previous",))


def refuses_placing(mode):
    return mode in ("refuse-part", "restore-drop", "refuse-restore")


def keeps_taken_names(mode):
    return mode in ("keep", "keep-drop") or refuses_placing(mode)


class ListingBatch:
    """Listings answered together: each waits for another listing to come, at
    most the given seconds, and the two then read the folder at one moment (as
    a server that answers its listings in batches)."""

    def __init__(self, seconds):
        self.seconds = seconds
        self.condition = threading.Condition()
        self.waiting = 0
        self.batch = 0

    def wait(self):
        if not self.seconds:
            return
        with self.condition:
            batch = self.batch
            self.waiting += 1
            if self.waiting >= 2:
                self.batch += 1
                self.waiting = 0
                self.condition.notify_all()
                return
            self.condition.wait_for(lambda: self.batch != batch, timeout=self.seconds)
            if self.batch == batch:
                self.waiting -= 1


def parse_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=120.0)
    # Drops the connection once an upload has brought this many bytes (0: never).
    parser.add_argument("--drop-after", type=int, default=0)
    # What a rename meets: "refuse" (permission denied), "drop" (the connection
    # closed, nothing renamed), "keep" (refused when the new name is taken) or
    # "refuse-part" (an upload's file never renamed onto its archive name, other
    # renames as "keep") or "keep-drop" (as "keep", and the connection closed
    # right after an upload's file is renamed onto its archive name, before the
    # answer); "swap-drop": that rename puts a file of the upload's size but
    # other bytes under the name, removes the upload's file and closes the
    # connection; "restore-drop": as "refuse-part", and an earlier file set
    # aside (".previous") is renamed back and the connection closed before the
    # answer; "refuse-restore": as "refuse-part", and an earlier file set aside
    # is never renamed back.
    parser.add_argument("--rename",
                        choices=["replace", "refuse", "drop", "keep", "refuse-part", "keep-drop", "swap-drop",
                                 "restore-drop", "refuse-restore"],
                        default="replace")
    # Every rename waits this many seconds before it is done and answered.
    parser.add_argument("--rename-delay", type=float, default=0.0)
    # Every removal of a file is refused.
    parser.add_argument("--refuse-remove", action="store_true")
    # Every listing of a folder is refused (a drop box).
    parser.add_argument("--refuse-list", action="store_true")
    # Every listing of a folder waits this many seconds before it is answered.
    parser.add_argument("--list-delay", type=float, default=0.0)
    # Every listing waits, at most this many seconds, for another one, and both
    # are then answered at once.
    parser.add_argument("--list-batch", type=float, default=0.0)
    # Every question of a file's size, time or attributes is refused.
    parser.add_argument("--refuse-stat", action="store_true")
    # Every folder to be made is refused.
    parser.add_argument("--refuse-mkdir", action="store_true")
    # FTP: the server offers the CRC-32 of a file (FEAT "HASH CRC32", HASH).
    parser.add_argument("--hash", action="store_true")
    return parser.parse_args()
