#pragma once
// What the bridge library tells about itself (its tests read it).
#include <jni.h>

// The version JNI_OnLoad returned (0 before the library was loaded by a VM).
jint Jni_Bridge_Load_Version();
