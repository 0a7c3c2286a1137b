#!/usr/bin/env python3
"""The X server's real pointer, as a person's mouse moves and presses it.

Input made inside Wine goes straight to Wine's server and passes by whatever holds the X
pointer; this goes through the X server itself, so a pointer grab on the display is met as a
person meets it. Arguments: an action, its point in root-window pixels (Wine's screen
coordinates without a virtual desktop) where it takes one, and the answer file:
  click X Y    move there, press and release the left button     -> "done"
  press X Y    move there and press the left button, holding it  -> "done"
  release      let the left button go where the pointer is       -> "done"
  grabbed      whether a client holds the pointer                -> "grabbed" or "free"
Anything that goes wrong is written in place of the answer.
"""
import ctypes
import os
import sys
import time

GRAB_SUCCESS, ALREADY_GRABBED = 0, 1
GRAB_MODE_ASYNC = 1
CURRENT_TIME = 0


def libraries():
    xlib = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    display = ctypes.c_void_p
    xlib.XOpenDisplay.restype = display
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [display]
    xlib.XGrabPointer.argtypes = [display, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    xlib.XUngrabPointer.argtypes = [display, ctypes.c_ulong]
    xlib.XSync.argtypes = [display, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [display]
    xtest.XTestFakeMotionEvent.argtypes = [display, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeButtonEvent.argtypes = [display, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xlib, xtest


def act(xlib, xtest, display, action, point):
    if action in ("click", "press"):
        xtest.XTestFakeMotionEvent(display, -1, point[0], point[1], CURRENT_TIME)
        xlib.XSync(display, 0)
        time.sleep(0.2)
        xtest.XTestFakeButtonEvent(display, 1, 1, CURRENT_TIME)
        xlib.XSync(display, 0)
    if action == "click":
        time.sleep(0.1)
    if action in ("click", "release"):
        xtest.XTestFakeButtonEvent(display, 1, 0, CURRENT_TIME)
        xlib.XSync(display, 0)
    if action == "grabbed":
        # Only one client holds the pointer at a time: a grab of our own tells.
        root = xlib.XDefaultRootWindow(display)
        status = xlib.XGrabPointer(display, root, 0, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, CURRENT_TIME)
        if status == GRAB_SUCCESS:
            xlib.XUngrabPointer(display, CURRENT_TIME)
            xlib.XSync(display, 0)
            return "free"
        return "grabbed" if status == ALREADY_GRABBED else "grab status %d" % status
    return "done"


def main(arguments):
    action = arguments[0]
    point = tuple(int(v) for v in arguments[1:3]) if action in ("click", "press") else None
    try:
        xlib, xtest = libraries()
    except OSError as error:
        return "no X library: %s" % error
    display = xlib.XOpenDisplay(None)
    if not display:
        return "no display %s" % os.environ.get("DISPLAY", "(unset)")
    try:
        return act(xlib, xtest, display, action, point)
    finally:
        xlib.XCloseDisplay(display)


if __name__ == "__main__":
    try:
        result = main(sys.argv[1:-1])
    except Exception as error:  # the test reads the reason rather than waiting for nothing
        result = "failed: %r" % error
    # Put in place whole: the test waits for the file to appear.
    target = sys.argv[-1]
    with open(target + ".part", "w") as out:
        out.write(result + "\n")
    os.replace(target + ".part", target)
