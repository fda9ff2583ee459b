"""Multipart requests."""

import hashlib
import itertools
import os
import pathlib
import random

from host import HostTestCase

FORM = {"Content-Type": "multipart/form-data; boundary=frontier"}
END = b"--frontier--\r\n"


def field(name, value):
    return b'--frontier\r\nContent-Disposition: form-data; name="%s"\r\n\r\n%s\r\n' % (name, value)


def file(content, name=b"h.json"):
    return b'--frontier\r\nContent-Disposition: form-data; name="f"; filename="%s"\r\n\r\n%s\r\n' % (name, content)


def request_head(length):
    headers = f"Content-Type: {FORM['Content-Type']}\r\nContent-Length: {length}\r\n"
    return f"POST /federation/upload HTTP/1.1\r\n{headers}\r\n".encode()


class UploadTest(HostTestCase):
    def test_the_first_file_arrives_unchanged(self):
        near_misses = b"\r\n--frontie\r\n--frontieR--\r\nx--frontier\r\n\r\n--\r\n" * 1000
        around_a_buffer_end = [os.urandom(size) for size in range(7950, 8200)]
        for content in [b"", b"\r\n", b"\0", b"a+b%20", near_misses, os.urandom(1_000_000), *around_a_buffer_end]:
            with self.subTest(size=len(content)):
                body = field(b"a", b"1") + file(content) + file(b"second") + field(b"b", b"2") + END
                response = self.host.call("POST", "upload", body, FORM)
                self.assertEqual((response.status, response.body), (200, content))

    def test_the_boundary_is_found_among_other_parameters(self):
        for parameters in '; boundary="frontier"', ";charset=UTF-8;Boundary=frontier", "; boundary=frontier; a=b":
            with self.subTest(parameters):
                headers = {"Content-Type": "Multipart/Form-Data" + parameters}
                self.assertEqual(self.host.call("POST", "upload", file(b"x") + END, headers).body, b"x")

    def test_the_file_is_private_named_by_the_host_and_removed(self):
        response = self.host.call("POST", "upload", file(b"x", rb"C:\data\h.json") + END, FORM)
        self.host.wait_for("upload C:/data/h.json")
        path = pathlib.Path(response.headers["Local-Path"])
        self.assertNotIn("h.json", str(path))
        self.assertEqual(path.parent.stat().st_mode & 0o777, 0o700)
        self.assertEqual(self.host.temporary_paths(), [path.parent])

    def test_a_file_beyond_the_limit_for_bodies_is_streamed(self):
        blocks = [random.randbytes(1 << 20)] * 257
        opening = file(b"")[:-2]
        client = self.host.connect()
        self.addCleanup(client.close)
        client.request("POST", "/federation/upload", itertools.chain([opening], blocks, [b"\r\n" + END]), FORM)
        sent = hashlib.sha1()
        for block in blocks:
            sent.update(block)
        self.assertEqual(hashlib.file_digest(client.getresponse(), "sha1").digest(), sent.digest())

    def test_a_form_without_a_file_keeps_its_body(self):
        for body in b"", END, field(b"a", b"") + field(b"b", os.urandom(20_000)) + END:
            with self.subTest(size=len(body)):
                response = self.host.call("POST", "upload", body, FORM)
                self.assertEqual((response.status, response.body), (400, body))

    def test_another_kind_of_request_has_no_list_of_files(self):
        self.assertEqual(self.host.call("POST", "upload", b"{}").status, 415)

    def test_a_cut_upload_never_reaches_the_plugin(self):
        body = file(b"x" * 20_000) + END
        for size in 10, 75, 10_000, len(body) - len(END), len(body) - 4:
            for announced in len(body), size:
                with self.subTest(size=size, announced=announced):
                    self.assertRegex(self.host.exchange(request_head(announced) + body[:size]), b"^HTTP/1.1 400 ")
        self.assertNotIn("upload h.json", self.host.events)
        self.assertEqual(self.host.stored_uploads(), [])

    def test_an_upload_that_cannot_be_stored_never_reaches_the_plugin(self):
        [folder] = self.host.temporary_paths()
        folder.rmdir()
        self.addCleanup(folder.mkdir, 0o700)
        self.assertEqual(self.host.call("POST", "upload", file(b"x") + END, FORM).status, 500)
