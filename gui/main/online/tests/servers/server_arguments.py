"""What both local test servers take on their command line."""
import argparse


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
    # "refuse-part" (an upload's part never renamed, other files as "keep") or
    # "keep-drop" (as "keep", and the connection closed right after a part file
    # is renamed, before the answer).
    # "swap-drop": a part file's rename puts a file of the part's size but other
    # bytes under the name, removes the part and closes the connection.
    parser.add_argument("--rename",
                        choices=["replace", "refuse", "drop", "keep", "refuse-part", "keep-drop", "swap-drop"],
                        default="replace")
    # FTP: the server offers the CRC-32 of a file (FEAT "HASH CRC32", HASH).
    parser.add_argument("--hash", action="store_true")
    return parser.parse_args()
