// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace velorand::testing {

// What the program last asked its Wayland compositor for each toplevel window, read from
// libwayland's trace of its requests (WAYLAND_DEBUG=client) in the file named in WAYLAND_TRACE
// (wayland_session.sh --trace), as the file grows. A window is known by its title; one made anew
// is known by its newest surface.
class WaylandTrace {
public:
    struct Toplevel {
        QString appId;
        int bufferScale = 1;
        QSize buffer; // the buffer last attached
        QSize geometry;
        QSize viewport;   // the size its viewport shows the buffer at, empty without one
        int surfaces = 0; // how many surfaces have had the title
        // Its requests about its state (set_maximized, unset_fullscreen, ...) and its
        // acknowledgements of the compositor's configure events (ack_configure), in order.
        QStringList stateRequests;

        // Drawn at `scale`: a buffer `scale` times its geometry, shown at its geometry by the
        // buffer scale or, as Qt does from 6.8 where the compositor offers it, by a viewport.
        bool drawnAt(int scale) const
        {
            return !geometry.isEmpty() && buffer == geometry * scale &&
                   (bufferScale == scale || (bufferScale == 1 && viewport == geometry));
        }
    };

    bool open()
    {
        m_file.setFileName(qEnvironmentVariable("WAYLAND_TRACE"));
        return !m_file.fileName().isEmpty() && m_file.open(QIODevice::ReadOnly);
    }

    // The toplevel titled `title`, once it has a title, after the requests traced so far.
    std::optional<Toplevel> toplevel(const QString &title)
    {
        m_pending += m_file.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            read(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
        const auto surface = m_titled.constFind(title);
        if (surface == m_titled.cend())
            return std::nullopt;
        Toplevel found = m_surfaces.value(*surface);
        found.surfaces = m_titles.value(title);
        return found;
    }

private:
    // One request: "[12.345]  -> interface@id.request(arguments)", as libwayland logs it up to
    // 1.22; from 1.23 "interface#id", after the name of the request's queue when it has one; by
    // 1.26 the time stamp is the time of day, "[12:24:20.793476]".
    void read(const QString &line)
    {
        static const QRegularExpression request(QStringLiteral(
            R"(^\[\s*[0-9.:]+\]\s+(?:\{[^}]*\}\s+)?-> (\w+)[@#](\d+)\.(\w+)\((.*)\)$)"));
        const QRegularExpressionMatch match = request.match(line);
        if (!match.hasMatch())
            return;
        const QString interface = match.captured(1), name = match.captured(3);
        const int id = match.captured(2).toInt();
        const QString arguments = match.captured(4);
        // The numbers among the arguments, ids and integers alike, in order.
        static const QRegularExpression number(QStringLiteral(R"(-?\d+)"));
        QList<int> numbers;
        for (auto it = number.globalMatch(arguments); it.hasNext();)
            numbers.append(it.next().captured().toInt());
        static const QRegularExpression quoted(QStringLiteral(R"re("(.*)")re"));
        const QString text = quoted.match(arguments).captured(1);

        if (interface == QLatin1String("wl_compositor") &&
            name == QLatin1String("create_surface")) {
            m_surfaces[numbers.value(0)] = Toplevel();
        } else if (interface == QLatin1String("xdg_wm_base") &&
                   name == QLatin1String("get_xdg_surface")) {
            m_xdgSurfaces[numbers.value(0)] = numbers.value(1);
        } else if (interface == QLatin1String("xdg_surface")) {
            if (name == QLatin1String("get_toplevel"))
                m_toplevels[numbers.value(0)] = m_xdgSurfaces.value(id);
            else if (name == QLatin1String("ack_configure"))
                surfaceOf(m_xdgSurfaces, id).stateRequests.append(name);
            else if (name == QLatin1String("set_window_geometry"))
                surfaceOf(m_xdgSurfaces, id).geometry = QSize(numbers.value(2), numbers.value(3));
        } else if (interface == QLatin1String("xdg_toplevel")) {
            Toplevel &toplevel = surfaceOf(m_toplevels, id);
            if (name == QLatin1String("set_title")) {
                const int surface = m_toplevels.value(id);
                if (m_titled.value(text, -1) != surface)
                    ++m_titles[text];
                m_titled[text] = surface;
            } else if (name == QLatin1String("set_app_id")) {
                toplevel.appId = text;
            } else if (name.endsWith(QLatin1String("_maximized")) ||
                       name.endsWith(QLatin1String("_fullscreen"))) {
                toplevel.stateRequests.append(name);
            }
        } else if (interface == QLatin1String("wl_shm_pool") &&
                   name == QLatin1String("create_buffer")) {
            // new id wl_buffer@ID (#ID), offset, width, height, stride, format
            m_buffers[numbers.value(0)] = QSize(numbers.value(2), numbers.value(3));
        } else if (interface == QLatin1String("wp_viewporter") &&
                   name == QLatin1String("get_viewport")) {
            m_viewports[numbers.value(0)] = numbers.value(1);
        } else if (interface == QLatin1String("wp_viewport") &&
                   name == QLatin1String("set_destination")) {
            // -1, -1 unsets it
            surfaceOf(m_viewports, id).viewport = QSize(numbers.value(0), numbers.value(1));
        } else if (interface == QLatin1String("wl_surface") && m_surfaces.contains(id)) {
            if (name == QLatin1String("set_buffer_scale"))
                m_surfaces[id].bufferScale = numbers.value(0);
            else if (name == QLatin1String("attach") && !numbers.isEmpty())
                m_surfaces[id].buffer = m_buffers.value(numbers.value(0));
        }
    }

    Toplevel &surfaceOf(const QHash<int, int> &objects, int id)
    {
        return m_surfaces[objects.value(id, -1)];
    }

    QFile m_file;
    QByteArray m_pending;
    QHash<int, Toplevel> m_surfaces; // by wl_surface
    QHash<int, int> m_xdgSurfaces;   // xdg_surface to wl_surface
    QHash<int, int> m_toplevels;     // xdg_toplevel to wl_surface
    QHash<int, int> m_viewports;     // wp_viewport to wl_surface
    QHash<int, QSize> m_buffers;     // wl_buffer to its size
    QHash<QString, int> m_titled;    // title to its newest wl_surface
    QHash<QString, int> m_titles;    // title to how many surfaces had it
};

} // namespace velorand::testing
