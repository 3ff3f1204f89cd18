"""Stands in for a screen reader: registers on the accessibility bus for every kind of event, as
Orca does, and counts what arrives. On SIGTERM or SIGINT it writes the counts, the most frequent
first, as "count<TAB>event type" lines to the file named by its argument."""

import signal
import sys

import pyatspi

counts = {}


def heard(event):
    counts[event.type] = counts.get(event.type, 0) + 1
    # What a screen reader reads of every event: the object's role and name.
    try:
        str(event)
        event.source.getRoleName()
        event.source.name
    except Exception:
        pass


def stop(*_):
    with open(sys.argv[1], "w") as out:
        for kind, n in sorted(counts.items(), key=lambda item: -item[1]):
            out.write(f"{n}\t{kind}\n")
    pyatspi.Registry.stop()


signal.signal(signal.SIGTERM, stop)
signal.signal(signal.SIGINT, stop)
pyatspi.Registry.registerEventListener(heard, "object", "window", "focus", "document", "terminal", "mouse")
print("listening", flush=True)
pyatspi.Registry.start()
