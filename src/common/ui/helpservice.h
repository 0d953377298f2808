#pragma once

#include <vector>

namespace tavrin {

// Opens the help at a context number. The windows know only this interface; the program
// decides what shows the help.
class HelpService {
public:
    virtual ~HelpService();
    virtual void showHelpContext(int context) = 0;
};

// Keeps the context numbers asked for, in order, and shows nothing. Stands in until a help
// viewer is available, and lets tests see which help a window asked for.
class RecordingHelpService : public HelpService {
public:
    void showHelpContext(int context) override { m_requests.push_back(context); }
    const std::vector<int> &requests() const { return m_requests; }

private:
    std::vector<int> m_requests;
};

} // namespace tavrin
