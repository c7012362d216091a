// Anchor for the precompiled headers target.
