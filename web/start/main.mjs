// The single page's script: the page at work, with no app's part.
import { boot } from './boot.mjs';

boot(null);
