#pragma once
// Which finger a screen listens to when several are down. A screen whose touch
// can pick something up (a tyre, an add-on, the brush, the vacuum pipe) hands
// each touch of a set to its dispatchers one at a time, asking this first.
//
// What a finger picks up is carried by that finger alone, to its own end or
// cancel: while it is carried the screen does not see any other finger, so a
// second finger neither moves nor drops it, nor picks up a second item. A
// finger that goes down while another carries stays unseen until it lifts;
// one that was down already and picked nothing is not seen again either.
// With nothing carried every finger is seen, each touch on its own.
#include <algorithm>
#include <optional>
#include <vector>

class Carrying_Finger
{
  public:
    // A finger went down: whether the screen handles its touch.
    bool Began(int finger)
    {
        if (Carries()) return false;
        m_seen.push_back(finger);
        return true;
    }

    // The touch `finger` began picked something up: it carries it from now
    // on. Ignored for a finger the screen does not see.
    void Carry(int finger)
    {
        if (!Carries() && Is_Seen(finger)) m_carrier = finger;
    }

    // Whether the screen handles this finger's move.
    bool Sees(int finger) const { return Is_Seen(finger) && (!Carries() || m_carrier == finger); }

    // The finger lifted or was cancelled: whether the screen handles it. The
    // finger is forgotten either way, and what it carried is set down.
    bool Ended(int finger)
    {
        const bool seen = Sees(finger);
        m_seen.erase(std::remove(m_seen.begin(), m_seen.end(), finger), m_seen.end());
        if (m_carrier == finger) m_carrier.reset();
        return seen;
    }

    // The screen's touches were switched off: no finger down now will be
    // heard of again.
    void Forget_All()
    {
        m_seen.clear();
        m_carrier.reset();
    }

    bool Carries() const { return m_carrier.has_value(); }

  private:
    bool Is_Seen(int finger) const { return std::find(m_seen.begin(), m_seen.end(), finger) != m_seen.end(); }

    std::vector<int> m_seen; // fingers down whose began the screen handled
    std::optional<int> m_carrier;
};
