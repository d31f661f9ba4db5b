// Compiles the Core tier of the precompiled headers once; the folder libraries reuse it.
