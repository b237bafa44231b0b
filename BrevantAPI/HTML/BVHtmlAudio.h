/*
 * Reads and drives an audio element through its DOM properties, with the page as the only holder
 * of state. Two reads in a row are two evaluations, so values such as paused and currentTime can
 * change between them.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlAudio;
class BVHtmlAudioPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlAudio, &bvSameHtmlElement<BVHtmlAudio>, BVHtmlPartialQuery)

// An audio element; playback is the page's.
class BVHtmlAudio : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlAudio, BVHtmlControl)
public:
    std::string currentSrc() { return getStringProperty("currentSrc"); }
    void setCurrentSrc(const std::string& value) { setStringProperty("currentSrc", value); }
    std::string preload() { return getStringProperty("preload"); }
    void setPreload(const std::string& value) { setStringProperty("preload", value); }
    std::string src() { return getStringProperty("src"); }
    void setSrc(const std::string& value) { setStringProperty("src", value); }
    // False is also the answer when the script gives no result.
    bool autoplay() { return getBoolProperty("autoplay"); }
    void setAutoplay(bool value) { setBoolProperty("autoplay", value); }
    bool controls() { return getBoolProperty("controls"); }
    void setControls(bool value) { setBoolProperty("controls", value); }
    bool loop() { return getBoolProperty("loop"); }
    void setLoop(bool value) { setBoolProperty("loop", value); }
    bool paused() { return getBoolProperty("paused"); }
    void setPaused(bool value) { setBoolProperty("paused", value); }
    // Stays false while the element loops, since looped playback does not end.
    bool ended() { return getBoolProperty("ended"); }
    double currentTime() { return getDoubleProperty("currentTime"); }
    // In seconds, like currentTime. The page's value is NaN until the metadata has loaded, so a
    // length read earlier means nothing.
    double duration() { return getDoubleProperty("duration"); }
    void load();
    void play();
    void pause();
};
