"""Attachments, which stream."""

import http.client

from host import HostTestCase

BLOCK_SIZE = 1 << 16


class DownloadTest(HostTestCase):
    def start(self, query, method="GET"):
        client = self.host.connect()
        self.addCleanup(client.close)
        client.request(method, "/federation/download?" + query)
        return client

    def test_an_attachment_arrives_whole_with_200_and_keeps_the_connection(self):
        for method, query, body in [
            ("GET", "text=abc&times=3&length=9", b"abcabcabc"),
            ("GET", "text=abc&times=3", b"abcabcabc"),
            ("GET", "text=a&times=2", b"aa"),
            ("GET", "text=&length=0", b""),
            ("GET", "text=", b""),
            ("GET", "times=200", b"x" * 200 * BLOCK_SIZE),
            ("HEAD", "text=abc&length=3", b""),
            ("HEAD", "text=abc", b""),
        ]:
            with self.subTest(method=method, query=query):
                client = self.start(query, method)
                response = client.getresponse()
                self.assertEqual((response.status, response.read()), (200, body))
                self.assertEqual(response.chunked, "length" not in query)
                client.request("POST", "/federation/echo", b"next")
                self.assertEqual(client.getresponse().read(), b"next")

    def test_an_attachment_that_is_never_written_has_the_status_set_last(self):
        self.assertEqual(self.start("times=0&length=5").getresponse().status, 500)

    def test_all_but_the_last_byte_goes_out_before_the_plugin_returns(self):
        for query in "text=abc&pause&length=3", "text=abc&pause":
            with self.subTest(query):
                response = self.start(query).getresponse()
                self.assertEqual(response.read(2), b"ab")
                self.host.resume_probe()
                self.assertEqual(response.read(), b"c")

    def test_a_failed_attachment_never_looks_complete(self):
        for query in [
            "text=abc&length=3&abort",
            "text=abc&abort",
            "text=&length=0&abort",
            "text=abc&length=4",
            "text=abc&length=3&times=2",
            "text=abc&length=0",
        ]:
            with self.subTest(query), self.assertRaises((http.client.IncompleteRead, http.client.RemoteDisconnected)):
                self.start(query).getresponse().read()

    def test_an_http_1_0_client_gets_no_chunks(self):
        answer = self.host.exchange(b"GET /federation/download?text=abc HTTP/1.0\r\n\r\n")
        self.assertRegex(answer, b"(?s)Content-Length: 3\r\n.*\r\n\r\nabc$")

    def test_the_plugin_runs_to_its_end_when_the_client_has_gone(self):
        client = self.start("times=1000000")
        client.getresponse().close()
        client.close()
        self.host.wait_for("download returned")
