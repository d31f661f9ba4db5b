#pragma once

// Keys pressed as another X client would, through XTest: every key down in order, then up in
// the reverse order, as a user types a combination.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <initializer_list>
#include <iterator>

namespace olvu::bench {

template <typename Keys> void pressKeys(xcb_connection_t* connection, const Keys& keys) {
  for (xcb_keycode_t key : keys)
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection);
}

} // namespace olvu::bench
