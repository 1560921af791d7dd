"""A local HTTPS server for the update check tests (python3 and openssl).

Serves on 127.0.0.1 at a free port with a self-signed certificate made at start
in --folder, which no client trusts: every path answers 200 with --body. Writes
"port" to --ready when it listens and stops by itself after --lifetime seconds.
"""
import argparse
import http.server
import os
import ssl
import subprocess
import threading


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--body", default="")
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()

    key = os.path.join(args.folder, "key.pem")
    certificate = os.path.join(args.folder, "certificate.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-subj", "/CN=127.0.0.1", "-days", "2", "-keyout", key, "-out", certificate],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    body = args.body.encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def answer(self, with_body):
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def do_HEAD(self):
            self.answer(False)

        def do_GET(self):
            self.answer(True)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(args.ready + ".tmp", "w") as ready:
        ready.write("%d\n" % server.server_address[1])
    os.rename(args.ready + ".tmp", args.ready)
    server.serve_forever()


if __name__ == "__main__":
    main()
