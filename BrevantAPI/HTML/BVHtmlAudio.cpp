/*
 * Runs the playback methods on the page's element and drops their results; paused() and
 * currentTime() tell what came of them.
 */
#include "BVHtmlAudio.h"

OBJC_IMPLEMENT_CLASS(BVHtmlAudio)
OBJC_IMPLEMENT_CLASS(BVHtmlAudioPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Audio, BVHtmlControl, "tagname=audio", "audio")

void BVHtmlAudio::load()
{
    runOnReference("load()");
}

void BVHtmlAudio::play()
{
    runOnReference("play()");
}

void BVHtmlAudio::pause()
{
    runOnReference("pause()");
}
