"""The command line, starting and stopping."""

import os
import signal
import socket
import subprocess
import unittest

from host import LOOPBACK, PATIENCE, PROBE, PROGRAM, Host, read_to_end, wait_until


def run(*flags):
    return subprocess.run([PROGRAM, *flags], capture_output=True, text=True, timeout=PATIENCE)


class LifecycleTest(unittest.TestCase):
    def test_help_names_the_flags(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, "(?s)--plugin.*--port.*--user")

    def test_a_failed_start_gives_one_line_and_never_initialises_the_plugin(self):
        listener = self.enterContext(socket.create_server((LOOPBACK, 0)))
        taken = str(listener.getsockname()[1])
        for flags, complaint in [
            (["--port", taken], "--plugin"),
            (["--plugin", PROBE, "--port", taken, "--bogus"], "--bogus"),
            (["--plugin", PROBE, "--port", "http"], "--port"),
            (["--plugin", PROBE, "--port", "0"], "1 to 65535"),
            (["--plugin", PROBE, "--port", "65536"], "1 to 65535"),
            (["--plugin", "absent.so", "--port", taken], "absent.so"),
            (["--plugin", os.environ["INCOMPLETE_PLUGIN"], "--port", taken], "LUMOServer_fedRun"),
            (["--plugin", PROBE, "--port", taken], f"{LOOPBACK}:{taken}"),
        ]:
            with self.subTest(flags):
                result = run(*flags)
                self.assertGreater(result.returncode, 0)
                self.assertRegex(result.stderr, rf"\Alumo-host: .*{complaint}.*\n\Z")
                self.assertEqual(result.stdout, "")

    def test_a_request_waits_for_the_plugin_to_initialise(self):
        host = self.enterContext(Host(slow_init=True))
        client = self.enterContext(host.send(b"GET /federation/report HTTP/1.0\r\n\r\n"))
        host.resume_probe()
        self.assertIn(b"|admin|", read_to_end(client))
        host.wait_for("ran")
        self.assertLess(host.events.index("initialised"), host.events.index("ran"))

    def test_a_signal_ends_stalled_clients_and_sockets_and_then_finalises(self):
        host = self.enterContext(Host())
        for request in [
            b"",
            b"GET /federation/echo HTTP/1.1\r\n\r\n",
            b"POST /federation/report HTTP/1.1\r\nContent-Length: 9\r\n\r\nhalf",
            b"POST /federation/report HTTP/1.1\r\nContent-Length: 99999\r\n"
            b"Content-Type: multipart/form-data; boundary=frontier\r\n\r\n"
            b'--frontier\r\nContent-Disposition: form-data; name="f"; filename="f"\r\n\r\n' + bytes(50_000),
        ]:
            self.enterContext(host.send(request))
        self.enterContext(host.send(b"GET /federation/download?times=1000000 HTTP/1.1\r\n\r\n")).recv(1)
        for handler in "quiet", "flood":
            self.addCleanup(host.open_socket(handler).shutdown)
        wait_until(host.stored_uploads)

        self.assertEqual(host.stop(signal.SIGINT), 0)
        self.assertCountEqual(host.events[2:-1], ["download returned", "closed quiet", "closed flood"])
        self.assertEqual(host.events[-1], "finalised")
        self.assertEqual(host.temporary_paths(), [])

    def test_a_signal_ends_a_host_whose_plugin_is_still_initialising(self):
        host = self.enterContext(Host(slow_init=True))
        self.assertEqual(host.stop(), 0)
        self.assertEqual(host.events, ["initialising"])
        self.assertEqual(host.temporary_paths(), [])

    def test_a_signal_ends_a_host_whose_plugin_never_returns(self):
        host = self.enterContext(Host())
        self.enterContext(host.send(b"GET /federation/block HTTP/1.1\r\n\r\n"))
        host.wait_for("blocked")
        self.assertEqual(host.stop(), 0)
        self.assertNotIn("finalised", host.events)
