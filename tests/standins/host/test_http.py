"""Ordinary requests and their held responses."""

import os
import re

from host import HostTestCase


class HttpTest(HostTestCase):
    flags = ("--user", "ada")

    def test_any_method_reaches_the_plugin_with_its_variables(self):
        preflight = {"Origin": "http://localhost", "Access-Control-Request-Method": "PUT"}
        for method in "GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD":
            with self.subTest(method):
                response = self.host.call(method, "Any%20Name?a=b", headers=preflight)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.headers["Seen"],
                                 f"Any Name|{method}|http|/federation/Any Name|ada||127.0.0.1:{self.host.port}|")
                self.assertIsNone(response.headers["Content-Type"])

    def test_other_paths_are_not_found(self):
        for path in "/", "/echo", "/federation", "/federation/", "/federationx/echo", "/federation/ws/quiet":
            with self.subTest(path):
                self.assertRegex(self.host.exchange(f"PUT {path} HTTP/1.1\r\n\r\n".encode()), b"^HTTP/1.1 404 ")

    def test_parameters_are_decoded_and_matched_exactly(self):
        for query, value in [
            ("x=1&the%20name=a+b%26c%3D%00%C3%A9=&y", "a b&c=\0é="),
            ("the+name=first&the+name=second", "first"),
            ("&&the+name", ""),
            ("the+name=100%", "100%"),
            ("the+name=" + "v" * 200_000, "v" * 200_000),
            ("The+Name=1&athe+name=2&the+names=3", "absent"),
            ("", "absent"),
        ]:
            with self.subTest(query[:40]):
                self.assertEqual(self.host.call("GET", "parameter?" + query).body.decode(), value)

    def test_a_body_arrives_unchanged_with_a_length_or_in_chunks(self):
        body = b"\0" + os.urandom(3_000_000)
        self.assertEqual(self.host.call("POST", "echo", body).body, body)
        self.assertEqual(self.host.call("POST", "echo", iter([body[:1], body[1:]])).body, body)

    def test_a_client_that_expects_100_continue_is_invited(self):
        head = b"POST /federation/echo HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"
        with self.host.send(head) as client:
            self.assertEqual(client.recv(100), b"HTTP/1.1 100 Continue\r\n\r\n")
            client.sendall(b"hi")
            self.assertRegex(client.recv(1000), b"(?s)^HTTP/1.1 200 .*\r\n\r\nhi$")

    def test_an_incomplete_or_oversized_body_never_reaches_the_plugin(self):
        for rest, status in [
            (b"Content-Length: 5\r\n\r\nabcd", b"400"),
            (b"Transfer-Encoding: chunked\r\n\r\n5\r\nabc", b"400"),
            (b"Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", b"400"),
            (b"Content-Length: 99999999999\r\nExpect: 100-continue\r\n\r\n", b"413"),
        ]:
            with self.subTest(rest):
                answer = self.host.exchange(b"POST /federation/report HTTP/1.1\r\n" + rest)
                self.assertEqual(re.findall(rb"HTTP/1.1 (\d+)", answer), [status])
        self.assertNotIn("ran", self.host.events)

    def test_what_is_set_last_counts(self):
        for status, sent in (201, 201), (599, 599), (199, 502), (600, 502), (-1, 502):
            with self.subTest(status):
                response = self.host.call("GET", f"late?status={status}")
                self.assertEqual((response.status, response.body), (sent, b"body"))
                self.assertEqual(response.headers.get_all("Content-Type"), ["text/last"])
                self.assertEqual(response.headers["Started"], "0")
                self.assertIsNone(response.headers["Injected"])

    def test_answers_without_a_body_keep_the_connection_in_step(self):
        requests = ("HEAD", 200), ("GET", 204), ("GET", 304), ("GET", 200)
        text = "".join(f"{method} /federation/late?status={status} HTTP/1.1\r\n\r\n" for method, status in requests)
        *heads, body = self.host.exchange(text.encode()).split(b"\r\n\r\n")
        self.assertEqual([head[:12] for head in heads], [b"HTTP/1.1 %d" % status for _, status in requests])
        self.assertEqual([b"Content-Length: 4" in head for head in heads], [True, False, False, True])
        self.assertEqual(body, b"body")

    def test_the_plugin_has_a_stack_of_the_usual_size(self):
        self.assertEqual(self.host.call("GET", "stack").body, b"x")

    def test_200_clients_and_100_sockets_are_served_at_once(self):
        sockets = [self.host.open_socket("quiet") for _ in range(100)]
        clients = [self.host.connect() for _ in range(200)]
        for _ in range(2):
            for number, client in enumerate(clients):
                client.request("POST", "/federation/echo", b"%d" % number)
            for number, client in enumerate(clients):
                self.assertEqual(client.getresponse().read(), b"%d" % number)
                self.assertIsNotNone(client.sock)
        for client in clients + sockets:
            client.close()
        self.host.wait_for("closed quiet", times=100)
