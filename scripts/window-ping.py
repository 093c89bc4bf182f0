#!/usr/bin/python3
# How long a program's window stands still, measured from outside as a window
# manager sees it: the window is sent a _NET_WM_PING (WM_PROTOCOLS client
# message, data[1] a counter, data[2] the window) every 2 ms, and Qt's X11
# platform answers each by sending the message back to the root window, which
# this probe listens on (Qt sends it with StructureNotifyMask and
# SubstructureRedirectMask; the probe selects StructureNotifyMask, so no
# window manager is needed).
# A ping waits for its answer as long as the window's thread does not turn its
# event loop, so the longest wait from a ping to its answer is the longest the
# window stood still.
#
#   DISPLAY=:NN scripts/window-ping.py [--title TEXT | --window ID]
#                                      [--every MS] [--log FILE] [--over MS]
#
# --title finds the first top-level window whose name holds TEXT (default
# "Morwek 2007"; waits for it to appear; a question box is titled so too, so
# the main window is better named by --window); --window names it by its id
# (e.g. from xdotool search). Needs python3-xlib (apt). The probe runs until SIGINT or SIGTERM and then prints
# one line: the longest freeze in ms, when it began (seconds since the epoch),
# the pings sent and answered. SIGUSR1 prints the same line for the part since
# the start or the last SIGUSR1 and starts a new part (a driver script marks
# the steps of a road with it). --log writes each freeze longer than --over ms
# (default 20) as a line "sent_epoch wait_ms": the first ping that waited
# (sent when the window last answered at once) and its wait; the pings sent
# during the same freeze are not written again. A ping still without
# answer when a part ends counts with its wait so far. Pin the probe to a core
# of its own (taskset) so that it is not what waits. The answers pass through
# the X server: a screenshot of the whole screen (imagemagick's import) keeps
# it busy and shows as a wait of 100-250 ms, so take screenshots outside the
# parts that are measured. Programs that do not answer _NET_WM_PING (xmessage)
# cannot be probed; the program itself idle is the control.
import argparse
import select
import signal
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def find_window(d, title):
    root = d.screen().root
    name_atom = d.intern_atom('_NET_WM_NAME')
    utf8 = d.intern_atom('UTF8_STRING')
    for w in root.query_tree().children:
        try:
            prop = w.get_full_property(name_atom, utf8)
            name = prop.value.decode('utf-8', 'replace') if prop else (w.get_wm_name() or '')
            if isinstance(name, bytes):
                name = name.decode('latin-1')
            attrs = w.get_attributes()
        except Exception:
            continue
        if title in name and attrs.map_state == X.IsViewable:
            return w
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--title', default='Morwek 2007')
    ap.add_argument('--window', type=lambda s: int(s, 0))
    ap.add_argument('--every', type=float, default=2.0)
    ap.add_argument('--log')
    ap.add_argument('--over', type=float, default=20.0)
    a = ap.parse_args()

    d = display.Display()
    root = d.screen().root
    if a.window:
        win = d.create_resource_object('window', a.window)
    else:
        win = None
        while win is None:
            win = find_window(d, a.title)
            if win is None:
                time.sleep(0.05)
    protocols = d.intern_atom('WM_PROTOCOLS')
    ping = d.intern_atom('_NET_WM_PING')
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    d.flush()

    log = open(a.log, 'a', buffering=1) if a.log else None
    sent = {}            # counter -> send time (monotonic)
    part = {'longest': 0.0, 'at': 0.0, 'sent': 0, 'answered': 0}
    offset = time.time() - time.monotonic()
    flags = {'mark': False, 'stop': False}
    signal.signal(signal.SIGUSR1, lambda *_: flags.__setitem__('mark', True))
    signal.signal(signal.SIGINT, lambda *_: flags.__setitem__('stop', True))
    signal.signal(signal.SIGTERM, lambda *_: flags.__setitem__('stop', True))

    def report():
        now = time.monotonic()
        longest, at = part['longest'], part['at']
        for c, t in sent.items():        # still waiting: counts so far
            if now - t > longest:
                longest, at = now - t, t
        print('longest_ms=%.1f at=%.3f sent=%d answered=%d outstanding=%d' %
              (longest * 1e3, at + offset, part['sent'], part['answered'], len(sent)), flush=True)
        part.update(longest=0.0, at=0.0, sent=0, answered=0)
        # pings still out keep their send time: their wait counts in the next part

    episode_end = 0.0   # the answer that ended the last freeze written
    counter = 1
    every = a.every / 1e3
    next_ping = time.monotonic()
    fd = d.fileno()
    while not flags['stop']:
        if flags['mark']:
            flags['mark'] = False
            report()
        now = time.monotonic()
        if now >= next_ping:
            ev = event.ClientMessage(window=win, client_type=protocols,
                                     data=(32, [ping, counter, win.id, 0, 0]))
            try:
                win.send_event(ev, event_mask=0)
                d.flush()
            except Exception as e:       # the window went away
                print('window gone: %s' % e, file=sys.stderr)
                break
            sent[counter] = now
            part['sent'] += 1
            counter = (counter + 1) & 0x7fffffff or 1
            next_ping = now + every
        wait = max(0.0, next_ping - time.monotonic())
        try:
            if not d.pending_events():
                select.select([fd], [], [], wait)
        except InterruptedError:
            continue
        while d.pending_events():
            e = d.next_event()
            if e.type != X.ClientMessage or e.client_type != protocols:
                continue
            data = e.data[1]
            if data[0] != ping or data[2] != win.id:
                continue
            t = sent.pop(data[1], None)
            if t is None:
                continue
            got = time.monotonic()
            part['answered'] += 1
            if got - t > part['longest']:
                part['longest'], part['at'] = got - t, t
            if log and (got - t) * 1e3 > a.over and t >= episode_end:
                log.write('%.3f %.1f\n' % (t + offset, (got - t) * 1e3))
                episode_end = got
    report()


if __name__ == '__main__':
    main()
