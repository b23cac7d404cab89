/*
 * Holds two process-wide values: the latest Application constructed, which only its own destructor
 * sets back to null, and the surface attributes, at their defaults until set.
 */
#include "engine/application.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
GLContextAttrs g_glAttrs;
}  // namespace

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_glAttrs = attrs;
}
GLContextAttrs Application::glContextAttrs() {
    return g_glAttrs;
}
Application* Application::instance() {
    return g_instance;
}

}  // namespace eng
