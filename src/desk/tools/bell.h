#pragma once

namespace tavrin {

// The sound of the alarm. The program rings the desktop's bell; tests count the rings.
class Bell {
public:
    virtual ~Bell();
    // Rings `times` short beeps one after the other; returns at once.
    virtual void ring(int times) = 0;
};

// The desktop's bell (the X bell under X11), the beeps a quarter of a second apart so that
// they are heard as separate sounds.
class DesktopBell : public Bell {
public:
    void ring(int times) override;
};

} // namespace tavrin
