#pragma once

#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <cstddef>

using namespace vorn;

/// The picker shapes the paint benchmarks cover: each depth at its largest cell pitch (512 colours at
/// 10, the picker's start), in both orientations, so every picture is about as large as the default one.
struct TPickerShape {
    TcolorDepth depth;
    Tcolorboxdir direction;
    const char* name;
};

inline constexpr TPickerShape kPickerShapes[] = {
    { TcolorDepth::cb8, Tcolorboxdir::cbHor, "8/horizontal" },
    { TcolorDepth::cb8, Tcolorboxdir::cbVert, "8/vertical" },
    { TcolorDepth::cb64, Tcolorboxdir::cbHor, "64/horizontal" },
    { TcolorDepth::cb64, Tcolorboxdir::cbVert, "64/vertical" },
    { TcolorDepth::cb512, Tcolorboxdir::cbHor, "512/horizontal" },
    { TcolorDepth::cb512, Tcolorboxdir::cbVert, "512/vertical" },
};

/// A shown headless window of the program's size with one picker at (10, 10), painted once, at a
/// scale (device pixels per logical pixel).
struct TPickerWindow {
    explicit TPickerWindow(const TPickerShape& shape, double scale = 1.0)
        : backend(scale)
    {
        form.SetBounds(0, 0, 700, 725);
        picker->SetParent(&form);
        picker->SetLeft(10);
        picker->SetTop(10);
        picker->Setcolordepth(shape.depth);
        picker->SetCsquare(MaxCsquare(shape.depth));
        picker->Setdirection(shape.direction);
        form.Show();
        app.ProcessMessages();
    }
    size_t Pixels() const
    {
        return static_cast<size_t>(picker->Width()) * static_cast<size_t>(picker->Height());
    }
    /// The framebuffer pixel at a point of the picker, 0x00RRGGBB.
    uint32_t At(int x, int y) const { return backend.Pixel(form.WindowId(), 10 + x, 10 + y); }

    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TvornColorPicker* picker = new TvornColorPicker(&form); // the form owns it
};
