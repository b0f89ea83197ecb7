// Nothing: the target exists to build the precompiled header that other targets reuse.
