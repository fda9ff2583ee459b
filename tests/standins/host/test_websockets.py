"""WebSockets."""

import websocket
from websocket import ABNF

from host import HostTestCase, read_to_end


class WebSocketTest(HostTestCase):
    def open(self, handler):
        client = self.host.open_socket(handler)
        self.addCleanup(client.shutdown)
        return client

    def assert_frame(self, client, opcode, payload):
        frame = client.recv_frame()
        self.assertEqual((frame.opcode, frame.data), (opcode, payload))

    def test_messages_sent_while_the_socket_opens_arrive_in_order(self):
        client = self.open("greeting")
        for message in b"hello", b"", b"x" * (1 << 16):
            self.assert_frame(client, ABNF.OPCODE_TEXT, message)

    def test_an_idle_socket_stays_open_and_answers_pings(self):
        client = self.open("quiet")
        client.send("ignored")
        client.settimeout(2.5)  # Longer than the host's time-out for one read.
        self.assertRaises(websocket.WebSocketTimeoutException, client.recv_frame)
        for payload in b"there?", b"":
            client.ping(payload)
            self.assert_frame(client, ABNF.OPCODE_PONG, payload)

    def test_a_close_frame_is_answered_and_nothing_follows(self):
        client = self.open("polite")
        client.send_close(1000, b"bye")
        self.assert_frame(client, ABNF.OPCODE_CLOSE, (1000).to_bytes(2, "big"))
        self.assertEqual(read_to_end(client.sock), b"")
        self.host.wait_for("closed polite")

    def test_a_socket_without_a_context_is_closed(self):
        client = self.open("unwanted")
        self.assert_frame(client, ABNF.OPCODE_CLOSE, (1008).to_bytes(2, "big"))
        self.assertEqual(read_to_end(client.sock), b"")

    def test_the_close_handler_can_join_a_thread_that_is_sending(self):
        for _ in range(20):
            client = self.open("flood")
            client.recv()
            client.shutdown()
        self.host.wait_for("closed flood", times=20)

    def test_a_socket_elsewhere_is_not_found(self):
        for handler in "", "a/b":
            with self.subTest(handler), self.assertRaisesRegex(websocket.WebSocketBadStatusException, "404"):
                self.open(handler)
