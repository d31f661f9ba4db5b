#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace olvu {

// Owns a reply (or event) that xcb allocated with malloc.
struct X11FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T> using X11Reply = std::unique_ptr<T, X11FreeDeleter>;

// A connection of our own to $DISPLAY with its default screen. Each X thread of Olvu keeps one,
// so waiting for the server never holds up the GUI thread or another X thread.
class X11Connection {
public:
  // Connects; check isValid(). Without a display it stays invalid.
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  bool isValid() const { return connection_ != nullptr; }
  xcb_connection_t* get() const { return connection_; }
  xcb_screen_t* screen() const { return screen_; }
  xcb_window_t root() const { return screen_ ? screen_->root : xcb_window_t{XCB_WINDOW_NONE}; }

  xcb_atom_t intern(const QByteArray& name) const;
  // A hidden 1x1 window that receives PropertyNotify for its own properties.
  xcb_window_t createHiddenWindow() const;

private:
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

} // namespace olvu
