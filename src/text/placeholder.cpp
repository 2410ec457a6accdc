namespace karvelo::text { int placeholder_ = 0; }
