// The shared precompiled header is made for this otherwise empty target.
