"""Runs lumo-host with the probe plug-in. CTest gives the paths of both in the environment."""

import http.client
import os
import pathlib
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

import websocket

PROGRAM = os.environ["LUMO_HOST"]
PROBE = os.environ["PROBE_PLUGIN"]
LOOPBACK = "127.0.0.1"
PATIENCE = 30  # Seconds. Only a failing test waits this long.


def free_port():
    with socket.create_server((LOOPBACK, 0)) as listener:
        return listener.getsockname()[1]


def wait_until(condition):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("the condition never came true")
        time.sleep(0.005)


def read_to_end(client):
    with client.makefile("rb") as stream:
        return stream.read()


class Host:
    """One host process. `events` holds the lines that it and the probe have printed."""

    def __init__(self, *flags, slow_init=False):
        self.folder = tempfile.TemporaryDirectory()
        self.environment = {**os.environ, "TMPDIR": self.folder.name}
        if slow_init:
            self.environment["PROBE_SLOW_INIT"] = "1"
        # Another test may take a free port before the host does.
        for _ in range(3):
            self._start(flags)
            if self.events:
                break
        self.ready_line = f"lumo-host: listening on http://{LOOPBACK}:{self.port}/federation/"
        self.wait_for("initialising" if slow_init else self.ready_line)

    def _start(self, flags):
        self.port = free_port()
        self.events = []
        self.process = subprocess.Popen(
            [PROGRAM, "--plugin", PROBE, "--port", str(self.port), *flags],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.environment, text=True)
        self.reader = threading.Thread(target=self._read_events, daemon=True)
        self.reader.start()
        wait_until(lambda: self.events or not self.reader.is_alive())

    def _read_events(self):
        for line in self.process.stdout:
            self.events.append(line.rstrip("\n"))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.kill()
        self.process.wait()
        self.reader.join()
        self.process.stdin.close()
        self.process.stdout.close()
        self.folder.cleanup()

    def wait_for(self, event, times=1):
        wait_until(lambda: self.events.count(event) >= times)

    def resume_probe(self):
        print(file=self.process.stdin, flush=True)

    def stop(self, how=signal.SIGTERM):
        """Returns the exit status."""
        self.process.send_signal(how)
        status = self.process.wait(PATIENCE)
        self.reader.join()
        return status

    def temporary_paths(self):
        return list(pathlib.Path(self.folder.name).rglob("*"))

    def stored_uploads(self):
        return [path for path in self.temporary_paths() if path.is_file()]

    def connect(self):
        return http.client.HTTPConnection(LOOPBACK, self.port, timeout=PATIENCE)

    def call(self, method, target, body=None, headers=None):
        """Makes one request below /federation/. The response has its content in `body`."""
        client = self.connect()
        try:
            client.request(method, "/federation/" + target, body, headers or {})
            response = client.getresponse()
            response.body = response.read()
            return response
        finally:
            client.close()

    def send(self, data):
        """Returns a socket on which these bytes have been sent."""
        client = socket.create_connection((LOOPBACK, self.port), PATIENCE)
        client.sendall(data)
        return client

    def exchange(self, data):
        """Sends these bytes and no more, and returns all that the host answers."""
        with self.send(data) as client:
            client.shutdown(socket.SHUT_WR)
            return read_to_end(client)

    def open_socket(self, handler):
        url = f"ws://{LOOPBACK}:{self.port}/federation/ws/{handler}"
        return websocket.create_connection(url, PATIENCE, socket=self.send(b""), skip_utf8_validation=True)


class HostTestCase(unittest.TestCase):
    """Tests that share a host, which must end cleanly after the last of them."""

    flags = ()

    @classmethod
    def setUpClass(cls):
        cls.host = cls.enterClassContext(Host(*cls.flags))

    @classmethod
    def tearDownClass(cls):
        status = cls.host.stop()
        assert status == 0, f"the host ended with {status}"

    def setUp(self):
        self.host.events.clear()
