#pragma once

#include "model/hot_key_option.h"
#include "platform/key_modifier_mapping.h"
#include "platform/linux/x11_connection.h"
#include "platform/virtual_key_codes.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace olvu::test {

// Another X client: grabs combinations of its own and changes the keymap.
class OtherClient {
public:
  OtherClient() : symbols_(xcb_key_symbols_alloc(x11_.get())) {}
  ~OtherClient() { xcb_key_symbols_free(symbols_); }

  xcb_keycode_t keycode(xcb_keysym_t keysym) {
    X11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_, keysym));
    return codes ? codes.get()[0] : 0;
  }
  // A grab of the label's combination in its usual modifier places, without lock variants.
  bool grab(const QString& label) {
    const auto option = HotKeyOption::parse(label);
    const auto key = virtualKeyForCode(option->keyCode);
    xcb_generic_error_t* error = xcb_request_check(
        x11_.get(),
        xcb_grab_key_checked(x11_.get(), 0, x11_.root(),
                             x11ModifierMaskForShortcutFlags(option->modifierFlags()),
                             keycode(key->x11Keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
  }
  // Gives keycode `to` the keysyms of `from` and leaves `from` without any.
  void moveKey(xcb_keycode_t from, xcb_keycode_t to) {
    const xcb_setup_t* setup = xcb_get_setup(x11_.get());
    X11Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        x11_.get(),
        xcb_get_keyboard_mapping(x11_.get(), setup->min_keycode,
                                 setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    const int per = map->keysyms_per_keycode;
    const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(map.get());
    std::vector<xcb_keysym_t> moved(all + (from - setup->min_keycode) * per,
                                    all + (from - setup->min_keycode + 1) * per);
    std::vector<xcb_keysym_t> none(per, XCB_NO_SYMBOL);
    xcb_change_keyboard_mapping(x11_.get(), 1, to, per, moved.data());
    xcb_change_keyboard_mapping(x11_.get(), 1, from, per, none.data());
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(x11_.get(), xcb_get_input_focus(x11_.get()), nullptr));
  }
  // Holds the modifier keys down, taps `key` twice with `gapMs` between its presses, and lets
  // the modifiers go. The server waits out the gap itself, yet a busy machine can hold the
  // server up past it: returns how far apart the server stamped the two presses (ms, from its
  // raw key events, which come whoever grabbed the key), or -1 when they did not come in 10 s.
  int doubleTap(const std::vector<xcb_keysym_t>& modifiers, xcb_keysym_t key, int gapMs) {
    watchRawKeyPresses();
    while (xcb_generic_event_t* stale = xcb_poll_for_event(x11_.get()))
      std::free(stale);
    const auto fake = [this](uint8_t type, xcb_keysym_t keysym, uint32_t delayMs) {
      xcb_test_fake_input(x11_.get(), type, keycode(keysym), delayMs, XCB_WINDOW_NONE, 0, 0, 0);
    };
    constexpr uint32_t kHeld = 10;
    for (xcb_keysym_t modifier : modifiers)
      fake(XCB_KEY_PRESS, modifier, 0);
    fake(XCB_KEY_PRESS, key, 0);
    fake(XCB_KEY_RELEASE, key, kHeld);
    fake(XCB_KEY_PRESS, key, uint32_t(std::max(gapMs, int(kHeld) + 1)) - kHeld);
    fake(XCB_KEY_RELEASE, key, kHeld);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
      fake(XCB_KEY_RELEASE, *it, 0);
    xcb_flush(x11_.get());
    const xcb_keycode_t tapped = keycode(key);
    const std::vector<xcb_timestamp_t> presses =
        rawKeyTimes(2, [&](const xcb_input_raw_key_press_event_t& raw) {
          return raw.event_type == XCB_INPUT_RAW_KEY_PRESS && raw.detail == tapped;
        });
    return presses.size() < 2 ? -1 : int(qint32(presses[1] - presses[0]));
  }
  // Presses the whole combination twice as a quick hand does, every key let go between: the
  // modifiers and the key go down 20 ms apart and come up 20 ms apart, and the second round
  // begins `gapMs` after the last key of the first came up. The server waits out each gap
  // itself. Returns how long the keys were all up between the two, by the server's times of
  // its raw key events (ms), or -1 when they did not all come in 10 s.
  int doublePress(const std::vector<xcb_keysym_t>& modifiers, xcb_keysym_t key, int gapMs) {
    watchRawKeyPresses();
    while (xcb_generic_event_t* stale = xcb_poll_for_event(x11_.get()))
      std::free(stale);
    std::vector<xcb_keysym_t> keys = modifiers;
    keys.push_back(key);
    constexpr uint32_t kStep = 20;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < keys.size(); ++i)
        xcb_test_fake_input(x11_.get(), XCB_KEY_PRESS, keycode(keys[i]),
                            i == 0 ? (round == 0 ? 0 : uint32_t(gapMs)) : kStep, XCB_WINDOW_NONE, 0,
                            0, 0);
      for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        xcb_test_fake_input(x11_.get(), XCB_KEY_RELEASE, keycode(*it), kStep, XCB_WINDOW_NONE, 0, 0,
                            0);
    }
    xcb_flush(x11_.get());
    // The raw events in order: the first round's last release, then the second's first press.
    const std::size_t perRound = 2 * keys.size();
    const std::vector<xcb_timestamp_t> times =
        rawKeyTimes(2 * perRound, [](const xcb_input_raw_key_press_event_t& raw) {
          return raw.event_type == XCB_INPUT_RAW_KEY_PRESS ||
                 raw.event_type == XCB_INPUT_RAW_KEY_RELEASE;
        });
    return times.size() < 2 * perRound ? -1 : int(qint32(times[perRound] - times[perRound - 1]));
  }
  // A keycode that types nothing.
  xcb_keycode_t freeKeycode() {
    const xcb_setup_t* setup = xcb_get_setup(x11_.get());
    for (int code = setup->max_keycode; code > setup->min_keycode; --code) {
      if (xcb_key_symbols_get_keysym(symbols_, code, 0) == XCB_NO_SYMBOL) return code;
    }
    return 0;
  }

private:
  // The server's times of the next `count` raw key events that `wanted` takes, in order; fewer
  // when they did not come in 10 s.
  std::vector<xcb_timestamp_t>
  rawKeyTimes(std::size_t count,
              const std::function<bool(const xcb_input_raw_key_press_event_t&)>& wanted) {
    std::vector<xcb_timestamp_t> times;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (times.size() < count && std::chrono::steady_clock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(x11_.get());
      if (!event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
      if ((event->response_type & 0x7f) == XCB_GE_GENERIC && raw->extension == inputOpcode_ &&
          wanted(*raw))
        times.push_back(raw->time);
      std::free(event);
    }
    return times;
  }
  // Raw key presses and releases on the root window, told apart by the input extension's
  // opcode. Since version 2.1 the server sends them to every client that asks, grabs or not.
  void watchRawKeyPresses() {
    if (inputOpcode_) return;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(x11_.get(), &xcb_input_id);
    if (!input || !input->present) return;
    X11Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        x11_.get(), xcb_input_xi_query_version(x11_.get(), 2, 2), nullptr));
    struct {
      xcb_input_event_mask_t head;
      uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(x11_.get(), x11_.root(), 1, &mask.head);
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(x11_.get(), xcb_get_input_focus(x11_.get()), nullptr));
    inputOpcode_ = input->major_opcode;
  }

  X11Connection x11_;
  uint8_t inputOpcode_ = 0;
  xcb_key_symbols_t* symbols_;
};

} // namespace olvu::test
