#!/usr/bin/python3
"""A StatusNotifier watcher with a host, as a panel of a desktop offers it, and a client of the
items that register with it.

Usage:
  sni.py watch FILE           owns org.kde.StatusNotifierWatcher on the session bus, tells that a
                              host is there, writes "ready" to FILE.ready once it owns the name and
                              one line "SERVICE PATH" to FILE for each item that registers
  sni.py show SERVICE PATH    prints the item's Status, Title, whether it has a menu, and the size
                              of its first icon picture, one "name=value" per line
  sni.py activate SERVICE PATH  asks the item to activate, as a left click on a panel icon does
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def watch(out_path):
    items = []
    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]

    def method_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            # An item names its bus name, or only its object path on the caller's connection.
            if service.startswith("/"):
                bus_name, object_path = sender, service
            else:
                bus_name, object_path = service, "/StatusNotifierItem"
            items.append(bus_name)
            with open(out_path, "a") as out:
                out.write(f"{bus_name} {object_path}\n")
            connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (bus_name,)))
        invocation.return_value(None)

    def get_property(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def bus_acquired(connection, name):
        connection.register_object("/StatusNotifierWatcher", info, method_call, get_property, None)

    def name_acquired(connection, name):
        with open(out_path + ".ready", "w") as ready:
            ready.write("ready\n")

    def name_lost(connection, name):
        sys.exit(f"cannot own {WATCHER}")

    Gio.bus_own_name(Gio.BusType.SESSION, WATCHER, Gio.BusNameOwnerFlags.NONE,
                     bus_acquired, name_acquired, name_lost)
    GLib.MainLoop().run()


def item_property(bus, service, path, name):
    reply = bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM, name)), GLib.VariantType("(v)"),
                          Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


def show(service, path):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    print(f"Status={item_property(bus, service, path, 'Status')}")
    print(f"Title={item_property(bus, service, path, 'Title')}")
    menu = item_property(bus, service, path, "Menu")
    print(f"Menu={'yes' if menu and menu != '/' else 'no'}")
    pixmaps = item_property(bus, service, path, "IconPixmap")
    width, height = (pixmaps[0][0], pixmaps[0][1]) if pixmaps else (0, 0)
    print(f"Icon={width}x{height}")


def activate(service, path):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync(service, path, ITEM, "Activate", GLib.Variant("(ii)", (0, 0)), None,
                  Gio.DBusCallFlags.NONE, 5000, None)


if __name__ == "__main__":
    command, *arguments = sys.argv[1:]
    {"watch": watch, "show": show, "activate": activate}[command](*arguments)
