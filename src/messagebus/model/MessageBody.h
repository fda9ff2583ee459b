#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Quorvale::Corvane::MessageBus {

/// The bytes of a message. Copies share them, and nobody changes them through a body.
struct MessageBody {
  MessageBody() = default;

  /// Copies the bytes.
  MessageBody(const char* bytes, std::size_t length) : MessageBody(std::string(View(bytes, length))) {}

  /// Takes the text over without copying it.
  explicit MessageBody(std::string text) : length(text.size()) {
    const auto owner = std::make_shared<const std::string>(std::move(text));
    data = {owner, owner->data()};
  }

  /// Shares bytes that `owner` keeps alive.
  MessageBody(const std::shared_ptr<const void>& owner, std::string_view bytes)
      : data(owner, bytes.data()), length(bytes.size()) {}

  std::string_view View() const { return View(data.get(), length); }
  std::string ToString() const { return std::string(View()); }

  std::shared_ptr<const char> data;
  std::size_t length = 0;

 private:
  static std::string_view View(const char* bytes, std::size_t length) {
    return length == 0 ? std::string_view("") : std::string_view(bytes, length);
  }
};

}  // namespace Quorvale::Corvane::MessageBus
